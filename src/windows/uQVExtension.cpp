// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVExtension.h"

#include "qtkit/uQVResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <exception>
#include <pugixml.hpp>

namespace {

constexpr int DefaultGlobWeight = 50;
constexpr int MaxGlobWeight = 100;
// Bounds for reading other programs' files: nothing here is worth a long start.
constexpr int MaxPackages = 256;
constexpr qint64 MaxPackageSize = 1 << 20;
constexpr qint64 MaxDesktopEntrySize = 64 << 10;
constexpr qint64 MaxGlobsSize = 4 << 20;
constexpr int MaxDataDirs = 64;
constexpr int RefreshTimeout = 5000;

struct TGlobClaim {
  QString Type;
  int Weight = DefaultGlobWeight;
  // Made by this program's own registration: our package in the user's folder, or the
  // system's database when the installed package put the type there.
  bool Ours = false;
};

QByteArray ReadSmallFile(const QString& FileName, qint64 MaxSize) {
  QFile file(FileName);
  if (file.size() > MaxSize || !file.open(QIODevice::ReadOnly)) return {};
  return file.read(MaxSize);
}

// The claims of the user's MIME packages on "*.<Extension>" (patterns match without case).
// They are read rather than the compiled database because that may not have been refreshed.
void UserGlobClaims(const QString& DataHome, const QString& Extension, const QString& FileType,
                    QList<TGlobClaim>& Claims) {
  const QString pattern = ("*." + Extension).toLower();
  const QString ours = QFileInfo(DataHome + '/' + MimePackagePath).absoluteFilePath();
  const QFileInfoList packages =
      QDir(DataHome + "/mime/packages").entryInfoList({"*.xml"}, QDir::Files, QDir::Name);
  for (int i = 0; i < packages.size() && i < MaxPackages; ++i) {
    const QByteArray text = ReadSmallFile(packages[i].absoluteFilePath(), MaxPackageSize);
    pugi::xml_document doc;
    if (text.isEmpty() || !doc.load_buffer(text.constData(), static_cast<size_t>(text.size())))
      continue;
    const bool isOurs = packages[i].absoluteFilePath() == ours;
    for (pugi::xml_node type : doc.child("mime-info").children("mime-type"))
      for (pugi::xml_node glob : type.children("glob")) {
        if (QString::fromUtf8(glob.attribute("pattern").value()).toLower() != pattern) continue;
        const int weight = glob.attribute("weight").as_int(DefaultGlobWeight);
        const QString name = QString::fromUtf8(type.attribute("type").value());
        Claims.append({name, weight, isOurs && name == FileType});
      }
  }
}

// The claims of a system data folder's compiled database (mime/globs2, lines of
// "weight:type:pattern[:flags]"): what the desktop itself goes by once a package is installed.
void SystemGlobClaims(const QString& DataDir, const QString& Extension, const QString& FileType,
                      QList<TGlobClaim>& Claims) {
  const QString pattern = "*." + Extension;
  const QList<QByteArray> lines = ReadSmallFile(DataDir + "/mime/globs2", MaxGlobsSize).split('\n');
  for (const QByteArray& line : lines) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList fields = QString::fromUtf8(line).split(':');
    if (fields.size() < 3) continue;
    const bool caseSensitive = fields.size() > 3 && fields[3].split(',').contains("cs");
    if (fields[2].compare(pattern, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
      continue;
    bool ok = false;
    const int weight = fields[0].toInt(&ok);
    if (!ok) continue;
    Claims.append({fields[1], weight, fields[1] == FileType});
  }
}

// Every claim on "*.<Extension>": the user's own packages, then the system's data folders.
QList<TGlobClaim> GlobClaims(const QString& DataHome, const TExtensionInfo& Info) {
  QList<TGlobClaim> claims;
  UserGlobClaims(DataHome, Info.Extension, Info.FileType, claims);
  for (const QString& dir : XdgDataDirs())
    SystemGlobClaims(dir, Info.Extension, Info.FileType, claims);
  return claims;
}

bool DesktopEntryHandles(const QString& FileName, const QString& FileType) {
  const QStringList lines =
      QString::fromUtf8(ReadSmallFile(FileName, MaxDesktopEntrySize)).split('\n');
  for (const QString& line : lines)
    if (line.startsWith("MimeType="))
      return line.mid(9).trimmed().split(';', Qt::SkipEmptyParts).contains(FileType);
  return false;
}

// The desktop entry the desktop finds under our name: the user's own shadows the system's.
QString FindDesktopEntry(const QString& DataHome) {
  for (const QString& dir : QStringList{DataHome} + XdgDataDirs()) {
    const QString entry = dir + '/' + DesktopEntryPath;
    if (QFileInfo(entry).isFile()) return entry;
  }
  return {};
}

bool WriteFile(const QString& FileName, const QByteArray& Content) {
  if (!QDir().mkpath(QFileInfo(FileName).absolutePath())) return false;
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(Content);
  return file.commit();
}

QByteArray MimePackage(const TExtensionInfo& Info, int Weight) {
  QByteArray text;
  QXmlStreamWriter xml(&text);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDefaultNamespace("http://www.freedesktop.org/standards/shared-mime-info");
  xml.writeStartElement("mime-info");
  xml.writeStartElement("mime-type");
  xml.writeAttribute("type", Info.FileType);
  xml.writeTextElement("comment", Info.Description);
  xml.writeEmptyElement("icon");
  xml.writeAttribute("name", Info.IconName);
  xml.writeEmptyElement("glob");
  xml.writeAttribute("pattern", "*." + Info.Extension);
  if (Weight != DefaultGlobWeight) xml.writeAttribute("weight", QString::number(Weight));
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return text;
}

QByteArray DesktopEntry(const TExtensionInfo& Info) {
  const QString text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Quillery\n"
                       "Exec=" +
                       DesktopExecArgument(Info.AppFileName) +
                       " %f\n"
                       "Icon=quillery\n"
                       "MimeType=" +
                       Info.FileType +
                       ";\n"
                       "Terminal=false\n"
                       "Categories=Office;\n";
  return text.toUtf8();
}

// Copies an icon of our resources into the user's icon theme; a missing resource is skipped.
bool WriteIcon(const QString& Resource, const QString& FileName) {
  InitQuilleryResources();
  QFile icon(Resource);
  if (!icon.open(QIODevice::ReadOnly)) return true;
  return WriteFile(FileName, icon.readAll());
}

// Waits for the tool: it takes milliseconds, runs only when we have just registered, and must
// not outlive us or work on a folder that is gone by then. One that hangs is stopped.
void Refresh(const char* Tool, const QString& Folder) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(Tool));
  if (program.isEmpty()) return;
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, {Folder});
  if (process.waitForStarted(RefreshTimeout) && !process.waitForFinished(RefreshTimeout)) {
    process.kill();
    process.waitForFinished(RefreshTimeout);
  }
}

} // namespace

QString XdgDataHome() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (!data.isEmpty() && QDir::isAbsolutePath(data)) return QDir::cleanPath(data);
  const QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty() || !QDir::isAbsolutePath(home)) return {};
  return QDir::cleanPath(home + "/.local/share");
}

QStringList XdgDataDirs() {
  QString value = qEnvironmentVariable("XDG_DATA_DIRS");
  if (value.isEmpty()) value = QStringLiteral("/usr/local/share:/usr/share");
  QStringList dirs;
  for (const QString& dir : value.split(':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir) && dirs.size() < MaxDataDirs) dirs.append(QDir::cleanPath(dir));
  return dirs;
}

QString DesktopExecArgument(const QString& Path) {
  QString quoted = "\"";
  for (const QChar c : Path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  QString value;
  for (const QChar c : quoted) {
    if (c == '\\')
      value += "\\\\";
    else if (c == '%')
      value += "%%";
    else if (c == '\n')
      value += "\\n";
    else if (c == '\r')
      value += "\\r";
    else if (c == '\t')
      value += "\\t";
    else
      value += c;
  }
  return value;
}

bool IsExtensionRegistered(const TExtensionInfo& Info) {
  const QString home = XdgDataHome();
  if (home.isEmpty()) return false;
  const QList<TGlobClaim> claims = GlobClaims(home, Info);
  int top = -1;
  for (const TGlobClaim& c : claims)
    top = std::max(top, c.Weight);
  bool oursOnTop = false;
  for (const TGlobClaim& c : claims) {
    if (c.Weight != top) continue;
    if (c.Type != Info.FileType) return false;
    oursOnTop = oursOnTop || c.Ours;
  }
  const QString entry = FindDesktopEntry(home);
  return oursOnTop && !entry.isEmpty() && DesktopEntryHandles(entry, Info.FileType);
}

bool WriteExtensionKeys(const TExtensionInfo& Info) {
  const QString home = XdgDataHome();
  if (home.isEmpty()) return false;
  // Taking the pattern over from another type: one more than its strongest claim.
  int weight = DefaultGlobWeight;
  for (const TGlobClaim& c : GlobClaims(home, Info))
    if (!c.Ours && c.Type != Info.FileType) weight = std::max(weight, c.Weight + 1);
  weight = std::min(weight, MaxGlobWeight);

  const QString icons = home + "/icons/hicolor/scalable/";
  if (!WriteFile(home + '/' + MimePackagePath, MimePackage(Info, weight))) return false;
  if (!WriteIcon(":/icons/application-x-quillery.svg",
                 icons + "mimetypes/" + Info.IconName + ".svg"))
    return false;
  if (!WriteIcon(":/icons/quillery.svg", icons + "apps/quillery.svg")) return false;
  if (!WriteFile(home + '/' + DesktopEntryPath, DesktopEntry(Info))) return false;
  Refresh("update-mime-database", home + "/mime");
  Refresh("update-desktop-database", home + "/applications");
  return true;
}

TRegisterResult RegisterExtension(const TExtensionInfo& Info) {
  try {
    if (IsExtensionRegistered(Info)) return TRegisterResult::AlreadyRegistered;
    return WriteExtensionKeys(Info) ? TRegisterResult::Written : TRegisterResult::Failed;
  } catch (const std::exception&) {
    // Registering is a courtesy to the desktop; the program runs without it.
    return TRegisterResult::Failed;
  }
}

void RegisterDataFileType() {
  RegisterExtension({"qvx", "application/x-quillery", "Quillery Data File",
                     QCoreApplication::applicationFilePath(), "application-x-quillery"});
}
