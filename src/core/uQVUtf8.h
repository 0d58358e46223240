// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 at the byte level, for the writers of other formats and the tags' names: how long the
// character at a position is, a code point appended, bytes made valid text.

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence at Pos (1 to 4), or 0 when the bytes there do
// not form one (a stray continuation byte, an overlong form, a surrogate, a cut sequence).
std::size_t Utf8CharLength(std::string_view Text, std::size_t Pos);
// The code point of the sequence at Pos of that length.
char32_t Utf8CodePoint(std::string_view Text, std::size_t Pos, std::size_t Length);
void AppendUtf8(std::string& Out, char32_t CodePoint);
// Text with every byte that is not part of a well-formed sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view Text);
// The longest start of Text of at most MaxBytes that ends between characters.
std::string_view Utf8Prefix(std::string_view Text, std::size_t MaxBytes);
