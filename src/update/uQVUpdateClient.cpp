// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/uQVUpdateClient.h"

#include "qtkit/uQVQt.h"
#include "settings/myFileCtrls.h"
#include "settings/myVersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr const char* BuiltInUpdateUrl = "https://quillery.example.org/update/quillery-update.ini";

bool IsFetchable(const QUrl& Url) {
  const QString scheme = Url.scheme().toLower();
  return Url.isValid() && (scheme == "http" || scheme == "https") && !Url.host().isEmpty();
}

} // namespace

// An environment variable that is set but empty counts as unset, so the built-in address is used.
QUrl DefaultUpdateUrl() {
  const QString url = qEnvironmentVariable("QUILLERY_UPDATE_URL");
  return QUrl(url.isEmpty() ? QString::fromLatin1(BuiltInUpdateUrl) : url);
}

TQVUpdateClient::TQVUpdateClient(QObject* Parent)
    : QObject(Parent), FManager(new QNetworkAccessManager(this)) {
  DescriptorUrl = DefaultUpdateUrl();
  TempDirectory = QStr(GetTempDir());
  TQVVersion::Parse(QStr(TVersionInfo().VersionString(4)), LocalVersion);
  LocalDateTime = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
}

TQVUpdateClient::~TQVUpdateClient() {
  EndConnection();
}

int TQVUpdateClient::StartConnection() {
  LastError.clear();
  // Only the address is checked here; nothing is sent until GetControlFile or DoUpdate.
  if (IsFetchable(DescriptorUrl)) return 0;
  LastError = "not an http or https address: " + DescriptorUrl.toString();
  return -1;
}

void TQVUpdateClient::EndConnection() {
  if (FDownloading)
    FailDownload("connection ended");
  else
    DropReply();
}

QNetworkReply* TQVUpdateClient::Get(const QUrl& Url) {
  QNetworkRequest request(Url);
  request.setTransferTimeout(TransferTimeout);
  // AlwaysNetwork keeps a cached copy from hiding a descriptor or file published since the last
  // fetch.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  FReply = FManager->get(request);
  return FReply;
}

void TQVUpdateClient::DropReply() {
  if (!FReply) return;
  QNetworkReply* reply = FReply;
  FReply = nullptr;
  // FReply is cleared and the reply disconnected before the abort, whose finished signal would
  // otherwise reach a handler that reads through the null FReply.
  reply->disconnect(this);
  reply->abort();
  reply->deleteLater();
}

void TQVUpdateClient::GetControlFile() {
  // Any earlier fetch is dropped and the old descriptor cleared, so a failed fetch leaves an empty
  // descriptor behind.
  DropReply();
  FControlData.clear();
  FDescriptor = {};
  QNetworkReply* reply = Get(DescriptorUrl);
  connect(reply, &QNetworkReply::readyRead, this, &TQVUpdateClient::ControlReadyRead);
  connect(reply, &QNetworkReply::finished, this, &TQVUpdateClient::ControlFinished);
}

void TQVUpdateClient::ControlReadyRead() {
  FControlData += FReply->readAll();
  // The limit is checked after each block is appended, so reading stops in the first block that
  // takes the total past MaxSize.
  if (FControlData.size() <= TQVUpdateDescriptor::MaxSize) return;
  // Nothing that large is a descriptor of ours: stop reading it.
  DropReply();
  LastError = "descriptor too large";
  FControlData.clear();
  // Since DropReply disconnected finished, this deferred signal is the only result this fetch
  // delivers.
  QTimer::singleShot(0, this, [this] { emit ControlFileDone(-1); });
}

void TQVUpdateClient::ControlFinished() {
  QNetworkReply* reply = FReply;
  FReply = nullptr;
  reply->deleteLater();
  int result = 0;
  if (reply->error() != QNetworkReply::NoError) {
    LastError = reply->errorString();
    result = -1;
  } else {
    FControlData += reply->readAll();
    TQVUpdateDescriptor descriptor;
    // Parsing into a local leaves FDescriptor empty when the descriptor is refused.
    if (ParseUpdateDescriptor(FControlData, reply->url(), descriptor, LastError))
      FDescriptor = std::move(descriptor);
    else
      result = -1;
  }
  FControlData.clear();
  QTimer::singleShot(0, this, [this, result] { emit ControlFileDone(result); });
}

TQVUpdateCheck TQVUpdateClient::CheckVersion() const {
  return CompareUpdateVersion(FDescriptor, LocalVersion, LocalDateTime);
}

void TQVUpdateClient::BuildFileList() {
  // A copy: the wizard's removals from FFiles leave the descriptor's own list whole.
  FFiles = FDescriptor.Files;
  for (TFileDescription& file : FFiles)
    file.Selected = true;
}

qint64 TQVUpdateClient::TotalSize() const {
  // Every entry counts, whatever its Selected flag: files of 100, 200 and 50 bytes give 350.
  qint64 total = 0;
  for (const TFileDescription& file : FFiles)
    total += file.Size;
  return total;
}

void TQVUpdateClient::DoUpdate() {
  DropReply();
  Aborted = false;
  LastError.clear();
  FFinishedSize = 0;
  FIndex = 0;
  FDownloading = true;
  FFolder.clear();
  // A folder of our own: names that another user of the temporary folder could guess or plant
  // in advance are never written to, and never started.
  QTemporaryDir folder(QStr(IncludeBackslash(StdStr(TempDirectory))) + "quillery-update-XXXXXX");
  if (!folder.isValid()) {
    FailDownload("cannot create a download folder in " + TempDirectory);
    return;
  }
  // Without this the QTemporaryDir object would delete the folder at the end of this method;
  // FailDownload removes it by hand instead.
  folder.setAutoRemove(false);
  FFolder = folder.path() + '/';
  for (TFileDescription& file : FFiles)
    file.TargetDir = FFolder;
  // Files are fetched one after another: FileFinished advances FIndex and calls StartFile again,
  // and running past the last file ends in success.
  StartFile();
}

void TQVUpdateClient::StartFile() {
  if (FIndex >= FFiles.size()) {
    FinishDownload(true);
    return;
  }
  const TFileDescription& file = FFiles[FIndex];
  FReceived = 0;
  FHash.reset();
  // QSaveFile writes to a temporary file and puts it under its name only at commit, so a failed
  // file never appears there.
  FFile = std::make_unique<QSaveFile>(file.TargetDir + file.Name);
  if (!FFile->open(QIODevice::WriteOnly)) {
    FailDownload("cannot write " + FFile->fileName());
    return;
  }
  emit FileProgress(file.Name, 0, file.Size);
  QNetworkReply* reply = Get(file.Url);
  connect(reply, &QNetworkReply::readyRead, this, &TQVUpdateClient::FileReadyRead);
  connect(reply, &QNetworkReply::finished, this, &TQVUpdateClient::FileFinished);
}

void TQVUpdateClient::FileReadyRead() {
  const TFileDescription& file = FFiles[FIndex];
  const QByteArray data = FReply->readAll();
  FReceived += data.size();
  // Checked before writing: with Size 1000, blocks of 600 and then 500 reach 1100, and the second
  // block is never written.
  if (FReceived > file.Size) {
    FailDownload(file.Name + ": more data than its size");
    return;
  }
  if (FFile->write(data) != data.size()) {
    FailDownload("cannot write " + FFile->fileName());
    return;
  }
  FHash.addData(data);
  emit FileProgress(file.Name, FReceived, file.Size);
  // A cancel here fails the download at once; the reply is dropped and disconnected, so
  // FileFinished does not follow.
  CheckCancel();
}

void TQVUpdateClient::CheckCancel() {
  if (FDownloading && OnProgressCancel && OnProgressCancel()) FailDownload("cancelled");
}

void TQVUpdateClient::FileFinished() {
  if (!FDownloading) return;
  QNetworkReply* reply = FReply;
  FReply = nullptr;
  reply->deleteLater();
  TFileDescription& file = FFiles[FIndex];
  if (reply->error() != QNetworkReply::NoError) {
    FailDownload(file.Name + ": " + reply->errorString());
    return;
  }
  // A reply can finish without an error yet short of the declared size, so the count is compared
  // too.
  if (FReceived != file.Size) {
    FailDownload(file.Name + ": incomplete");
    return;
  }
  // The sum covers exactly the bytes written, since each block is hashed right after it is
  // written.
  if (FHash.result() != file.Sha256) {
    FailDownload(file.Name + ": SHA-256 sum does not match");
    return;
  }
  if (!FFile->commit()) {
    FailDownload("cannot write " + FFile->fileName());
    return;
  }
  FFile.reset();
  // Only the file the descriptor runs afterwards is made executable, and only for its owner; these
  // flags also replace its other permissions.
  if (file.Name == FDescriptor.RunAfter)
    QFile::setPermissions(file.TargetDir + file.Name,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  FFinishedSize += file.Size;
  ++FIndex;
  StartFile();
}

void TQVUpdateClient::FailDownload(const QString& Reason) {
  if (!FDownloading) return;
  LastError = Reason;
  Aborted = true;
  DropReply();
  if (FFile) FFile->cancelWriting();
  FFile.reset();
  // The whole folder goes, with any files committed earlier in this download.
  if (!FFolder.isEmpty()) QDir(FFolder).removeRecursively();
  FinishDownload(false);
}

void TQVUpdateClient::FinishDownload(bool Success) {
  FDownloading = false;
  // Delivered from the event loop, so that the receiver may open message boxes without
  // running inside a network handler.
  QTimer::singleShot(0, this, [this, Success] { emit DownloadDone(Success); });
}
