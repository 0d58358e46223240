#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A reader and a writer of protected documents of their own, made from docs/formats.md
("Protected documents") with nothing but PyNaCl's libsodium bindings, checked against the
program's (quillery_seal_helper) both ways: what the program seals opens here, what is sealed here
opens in the program, a wrong password and damage are told apart on both sides, and a journal's
sealed record opens here.

  sealed_file.py PATH/TO/quillery_seal_helper
"""
import os
import random
import subprocess
import sys
import tempfile
import unicodedata
import zlib

from nacl import bindings as nb

MAGIC = bytes([0x89, 0x51, 0x56, 0x53, 0x45, 0x41, 0x4C, 0x0A])
HEADER_SIZE = 136
KEY_CHECK_LABEL = b"Quillery key check"
ABYTES = nb.crypto_secretstream_xchacha20poly1305_ABYTES
TAG_MESSAGE = nb.crypto_secretstream_xchacha20poly1305_TAG_MESSAGE
TAG_FINAL = nb.crypto_secretstream_xchacha20poly1305_TAG_FINAL
DEFAULT_CHUNK = 1048576


class NotProtected(Exception):
    pass


class Damaged(Exception):
    pass


class Refused(Exception):
    pass


class WrongPassword(Exception):
    pass


def blake2b(data, key=b""):
    return nb.crypto_generichash_blake2b_salt_personal(data, digest_size=32, key=key)


def password_bytes(password):
    return unicodedata.normalize("NFC", password).encode("utf-8")


def derive_key(password, ops, mem, salt):
    return nb.crypto_pwhash_alg(32, password_bytes(password), salt, ops, mem,
                                nb.crypto_pwhash_ALG_ARGON2ID13)


def u(data, at, size):
    return int.from_bytes(data[at:at + size], "little")


def read_header(data):
    """The header's fields, checked in the order the page gives."""
    if data[:8] != MAGIC:
        raise NotProtected("no magic")
    if len(data) < HEADER_SIZE:
        raise Damaged("cut within the header")
    header = data[:HEADER_SIZE]
    if blake2b(header[:104]) != header[104:136]:
        raise Damaged("checksum")
    fields = {
        "version": u(header, 8, 2), "kdf": header[10], "cipher": header[11],
        "ops": u(header, 12, 8), "mem": u(header, 20, 8), "salt": header[28:44],
        "chunk": u(header, 44, 4), "stream": header[48:72], "check": header[72:104],
        "bytes": header,
    }
    if fields["version"] != 1 or fields["kdf"] != 2 or fields["cipher"] != 1:
        raise Refused("version or algorithms")
    if not (1 <= fields["ops"] <= 10 and 8192 <= fields["mem"] <= 1 << 30
            and 64 <= fields["chunk"] <= 16 << 20):
        raise Refused("limits")
    return fields


def open_sealed(data, password):
    header = read_header(data)
    key = derive_key(password, header["ops"], header["mem"], header["salt"])
    if blake2b(KEY_CHECK_LABEL + header["bytes"][:72], key) != header["check"]:
        raise WrongPassword()
    state = nb.crypto_secretstream_xchacha20poly1305_state()
    nb.crypto_secretstream_xchacha20poly1305_init_pull(state, header["stream"], key)
    full = header["chunk"] + ABYTES
    at, first, plain = HEADER_SIZE, True, []
    while True:
        rest = len(data) - at
        last = rest < full
        if last and rest < ABYTES:
            raise Damaged("cut")
        chunk = data[at:at + (rest if last else full)]
        try:
            message, tag = nb.crypto_secretstream_xchacha20poly1305_pull(
                state, chunk, header["bytes"] if first else None)
        except Exception as e:  # PyNaCl raises its RuntimeError for a forged chunk
            raise Damaged(f"chunk at {at}: {e}")
        if tag != (TAG_FINAL if last else TAG_MESSAGE):
            raise Damaged(f"tag {tag} at {at}")
        plain.append(message)
        at += len(chunk)
        first = False
        if last:
            return b"".join(plain)


def seal(plain, password, ops=1, mem=8192, chunk=DEFAULT_CHUNK):
    salt = os.urandom(16)
    key = derive_key(password, ops, mem, salt)
    state = nb.crypto_secretstream_xchacha20poly1305_state()
    stream = nb.crypto_secretstream_xchacha20poly1305_init_push(state, key)
    head = (MAGIC + (1).to_bytes(2, "little") + bytes([2, 1]) + ops.to_bytes(8, "little")
            + mem.to_bytes(8, "little") + salt + chunk.to_bytes(4, "little") + stream)
    head += blake2b(KEY_CHECK_LABEL + head, key)
    head += blake2b(head)
    assert len(head) == HEADER_SIZE
    out = [head]
    pieces = [plain[i:i + chunk] for i in range(0, len(plain) - len(plain) % chunk, chunk)]
    pieces.append(plain[len(plain) - len(plain) % chunk:])
    for index, piece in enumerate(pieces):
        out.append(nb.crypto_secretstream_xchacha20poly1305_push(
            state, piece, head if index == 0 else None,
            TAG_FINAL if index == len(pieces) - 1 else TAG_MESSAGE))
    return b"".join(out)


def journal_subkey(key):
    return blake2b_with(b"", key, (1).to_bytes(8, "little") + bytes(8), b"QVJOURNL" + bytes(8))


def blake2b_with(data, key, salt, person):
    return nb.crypto_generichash_blake2b_salt_personal(data, digest_size=32, key=key, salt=salt,
                                                       person=person)


# ---------------------------------------------------------------------------------------------

class Check:
    def __init__(self, helper):
        self.helper = helper
        self.folder = tempfile.mkdtemp(prefix="quillery-seal-")
        self.failures = 0

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run(self, *args):
        return subprocess.run([self.helper, *args], capture_output=True, text=True)

    def expect(self, condition, what):
        if not condition:
            print(f"FAILED: {what}")
            self.failures += 1

    def expect_raises(self, kind, function, what):
        try:
            function()
        except kind:
            return
        except Exception as e:
            self.expect(False, f"{what}: {type(e).__name__} {e}")
            return
        self.expect(False, f"{what}: no error")


def document(notes):
    """A small data file's zlib stream: what the plaintext of a protected document is."""
    words = random.Random(notes)
    body = "".join(f'<note caption="Tagebuch {i}">Grüße, note {i} {words.randbytes(24).hex()}</note>'
                   for i in range(notes))
    xml = f'<?xml version="1.0" encoding="UTF-8"?><quillery>{body}</quillery>'.encode()
    return zlib.compress(xml, 1), xml


def check_tool(check, tool, password, passfile):
    """The program's own documents: one protected by quillery-tool opens here as the data file it
    is, and one sealed here opens in quillery-tool."""
    env = dict(os.environ, XDG_CONFIG_HOME=check.path("config"), XDG_DATA_HOME=check.path("data"),
               XDG_STATE_HOME=check.path("state"))

    def tool_run(*args):
        return subprocess.run([tool, *args], capture_output=True, text=True, env=env)

    doc = check.path("diary.qvx")
    for args in (["convert", "--new", doc], ["protect", "--password-file", passfile, doc]):
        result = tool_run(*args)
        check.expect(result.returncode == 0, f"quillery-tool {args[0]}: {result.stderr}")
    xml = zlib.decompress(open_sealed(check.read("diary.qvx"), password))
    check.expect(b"<Quillery" in xml, "the protected data file opened here is no document")

    clear = check.path("clear.qvx")
    result = tool_run("convert", "--new", clear)
    check.expect(result.returncode == 0, f"quillery-tool convert: {result.stderr}")
    check.write("sealed-here.qvx", seal(check.read("clear.qvx"), password))
    result = tool_run("info", "--password-file", passfile, check.path("sealed-here.qvx"))
    check.expect(result.returncode == 0 and "protected: yes" in result.stdout,
                 f"quillery-tool info of a file sealed here: {result.returncode} {result.stderr}")


def main():
    check = Check(sys.argv[1])
    password = "Grüße, Tagebuch"  # NFC
    typed_nfd = unicodedata.normalize("NFD", password)  # the same word, decomposed
    passfile = check.write("password", password_bytes(password))
    wrongfile = check.write("wrong", b"Grusse, Tagebuch")

    small, small_xml = document(20)
    large, large_xml = document(80000)  # several 1 MiB chunks
    n = len(small)
    # The program's writer: chunk sizes around the stream's length and the default.
    for plain, xml, chunk in [(small, small_xml, n), (small, small_xml, n - 1),
                              (small, small_xml, n + 1), (small, small_xml, 64),
                              (small, small_xml, DEFAULT_CHUNK), (large, large_xml, DEFAULT_CHUNK),
                              (b"", None, 64)]:
        what = f"the program's file of {len(plain)} bytes in chunks of {chunk}"
        check.write("plain", plain)
        result = check.run("seal", passfile, check.path("plain"), check.path("sealed"), str(chunk))
        check.expect(result.returncode == 0, f"{what}: seal: {result.stderr}")
        sealed = check.read("sealed")
        header = read_header(sealed)
        check.expect((header["ops"], header["mem"], header["chunk"]) == (1, 8192, chunk),
                     f"{what}: header {header['ops']} {header['mem']} {header['chunk']}")
        check.expect(len(sealed) == HEADER_SIZE + len(plain) + (len(plain) // chunk + 1) * ABYTES,
                     f"{what}: size {len(sealed)}")
        try:
            opened = open_sealed(sealed, typed_nfd)
        except Exception as e:
            check.expect(False, f"{what}: opened here: {type(e).__name__} {e}")
            continue
        check.expect(opened == plain, f"{what}: opened here")
        if xml is not None:
            check.expect(zlib.decompress(opened) == xml, f"{what}: inflated")
        check.expect_raises(WrongPassword, lambda: open_sealed(sealed, "Grusse, Tagebuch"),
                            f"{what}: wrong password")
        for at in (10, 30, 80, 120, HEADER_SIZE, HEADER_SIZE + 1 + len(plain) // 2, len(sealed) - 1):
            damaged = bytearray(sealed)
            damaged[at] ^= 0x10
            check.expect_raises(Damaged, lambda: open_sealed(bytes(damaged), password),
                                f"{what}: a bit flipped at {at}")
        for size in (HEADER_SIZE - 1, HEADER_SIZE, len(sealed) - ABYTES, len(sealed) - 1):
            if size < len(sealed):
                check.expect_raises(Damaged, lambda: open_sealed(sealed[:size], password),
                                    f"{what}: cut to {size}")
        check.expect_raises(Damaged, lambda: open_sealed(sealed + b"\0", password),
                            f"{what}: a byte after the end")

    # The writer here: the program opens what it writes.
    for plain, xml, chunk in [(small, small_xml, n), (small, small_xml, n // 3),
                              (small, small_xml, 64), (large, large_xml, DEFAULT_CHUNK),
                              (b"", None, DEFAULT_CHUNK)]:
        what = f"a file of {len(plain)} bytes written here in chunks of {chunk}"
        sealed = seal(plain, typed_nfd, chunk=chunk)
        check.write("sealed", sealed)
        result = check.run("open", passfile, check.path("sealed"), check.path("opened"))
        check.expect(result.returncode == 0, f"{what}: open: {result.stderr}")
        if result.returncode == 0:
            check.expect(check.read("opened") == plain, f"{what}: the program's plaintext")
            if xml is not None:
                check.expect(zlib.decompress(check.read("opened")) == xml, f"{what}: inflated")
        result = check.run("open", wrongfile, check.path("sealed"), check.path("opened"))
        check.expect(result.returncode == 1 and result.stderr.strip() == "The password is wrong.",
                     f"{what}: wrong password: {result.returncode} {result.stderr}")
        damaged = bytearray(sealed)
        damaged[-5] ^= 1
        check.write("damaged", bytes(damaged))
        result = check.run("open", passfile, check.path("damaged"), check.path("opened"))
        check.expect(result.returncode == 2, f"{what}: damaged: {result.returncode} {result.stderr}")
        check.write("cut", sealed[:-1])
        result = check.run("open", passfile, check.path("cut"), check.path("opened"))
        check.expect(result.returncode == 2, f"{what}: cut: {result.returncode} {result.stderr}")
    # Argon2id at the program's own cost opens there too.
    sealed = seal(small, password, ops=3, mem=256 << 20, chunk=DEFAULT_CHUNK)
    check.write("sealed", sealed)
    result = check.run("open", passfile, check.path("sealed"), check.path("opened"))
    check.expect(result.returncode == 0 and check.read("opened") == small,
                 f"the default cost: {result.returncode} {result.stderr}")

    # A journal's sealed record: nonce, then the AEAD ciphertext under the journal's subkey.
    record = "R<note>Grüße aus dem Tagebuch</note>".encode()
    check.write("record", record)
    result = check.run("box", passfile, check.path("record"), check.path("box"), "R 7")
    check.expect(result.returncode == 0, f"box: {result.stderr}")
    out = check.read("box")
    salt, box = out[:16], out[16:]
    check.expect(len(box) == len(record) + 40, f"box size {len(box)}")
    subkey = journal_subkey(derive_key(password, 1, 8192, salt))
    opened = nb.crypto_aead_xchacha20poly1305_ietf_decrypt(box[24:], b"R 7", box[:24], subkey)
    check.expect(opened == record, "the journal's record opened here")

    if len(sys.argv) > 2:
        check_tool(check, sys.argv[2], password, passfile)

    if check.failures:
        print(f"{check.failures} check(s) failed; files in {check.folder}")
        return 1
    subprocess.run(["rm", "-rf", check.folder], check=False)
    print("the sealed file and the journal's records agree with the documentation")
    return 0


if __name__ == "__main__":
    sys.exit(main())
