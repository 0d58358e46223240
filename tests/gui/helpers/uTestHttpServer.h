// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For GUI tests: a tiny HTTP/1.1 server on 127.0.0.1 that serves canned answers by path, so
// network clients are tested without anything leaving the machine. Each answer can be whole,
// cut short (the connection closes early) or stalled (part of the body, then silence until the
// client gives up or the server goes).

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class TTestHttpServer {
public:
  struct TAnswer {
    TAnswer(int Status = 200, const QByteArray& Body = {}, qint64 Sent = -1, bool Stall = false)
        : Status(Status), Body(Body), Sent(Sent), Stall(Stall) {}
    int Status = 200;
    QByteArray Body;
    // Bytes of the body sent before the connection closes (Cut) or goes silent (Stall); -1 is
    // the whole body.
    qint64 Sent = -1;
    bool Stall = false;
  };

  TTestHttpServer() {
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        socket->setParent(&FServer);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
      }
    });
  }
  ~TTestHttpServer() { Stop(); }

  bool Start() { return FServer.listen(QHostAddress::LocalHost, 0); }
  // Closes the listener and every open connection.
  void Stop() {
    FServer.close();
    for (QTcpSocket* socket : FServer.findChildren<QTcpSocket*>())
      socket->abort();
  }
  QUrl Url(const QString& Path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(Path));
  }
  void Serve(const QString& Path, const QByteArray& Body) { FAnswers[Path] = TAnswer(200, Body); }
  void Serve(const QString& Path, const TAnswer& Answer) { FAnswers[Path] = Answer; }
  // The paths asked for, in order.
  const QStringList& Requests() const { return FRequests; }

  // A port on 127.0.0.1 where nobody listens (it was free a moment ago).
  static quint16 DeadPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
  }

private:
  QTcpServer FServer;
  QHash<QString, TAnswer> FAnswers;
  QStringList FRequests;

  void Read(QTcpSocket* Socket) {
    QByteArray request = Socket->property("request").toByteArray() + Socket->readAll();
    Socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || Socket->property("answered").toBool()) return;
    Socket->setProperty("answered", true);
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QUrl(QString::fromLatin1(line[1])).path() : QString();
    FRequests << path;
    const TAnswer answer = FAnswers.value(path, TAnswer(404, "not here"));
    const char* reason = answer.Status == 200 ? "OK" : "Error";
    Socket->write(QStringLiteral("HTTP/1.1 %1 %2\r\nContent-Length: %3\r\nConnection: close\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n")
                      .arg(answer.Status)
                      .arg(QString::fromLatin1(reason))
                      .arg(answer.Body.size())
                      .toLatin1());
    Socket->write(answer.Sent < 0 ? answer.Body : answer.Body.left(answer.Sent));
    Socket->flush();
    if (!answer.Stall) Socket->disconnectFromHost();
  }
};
