// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uAbout.h"

#include "core/uGlobals.h"
#include "qtkit/uImages.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVResources.h"
#include "qtkit/uQVTexts.h"
#include "settings/myVersionInfo.h"
#include "settings/uQVLanguage.h"
#include "windows/uLinkText.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// All window texts come from the About section of the language document.
constexpr TQVTexts Text = DialogTexts("About");

// The logo with the program's name beside it, on the window's background.
QPixmap Banner(const QColor& Background) {
  // The size matches Image1's geometry. The logo fills an 80-pixel square at (16, 10), and the
  // name is centred vertically in the strip from x 108 to the right edge.
  QPixmap pixmap = ScreenPixmap(QSize(300, 100));
  pixmap.fill(Background);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  InitQuilleryResources();
  QSvgRenderer(QStringLiteral(":/icons/quillery.svg")).render(&painter, QRectF(16, 10, 80, 80));
  QFont font = painter.font();
  font.setPixelSize(40);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(SchemeColor(TQVSchemeColor::Title));
  painter.drawText(QRect(108, 0, 192, 100), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Quillery"));
  return pixmap;
}

} // namespace

// Frameless, so paintEvent draws the border. The same scheme colour fills both the window and the
// banner, so the banner blends into the background.
TAboutForm::TAboutForm(QWidget* Parent) : QDialog(Parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("AboutForm");
  const QColor background = SchemeColor(TQVSchemeColor::About);
  SetSchemeColor(this, TQVSchemeColor::About);
  setAutoFillBackground(true);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 300, 100);
  Image1->setPixmap(Banner(background));

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  // The height is 41 + 24 = 65, so the label ends at y 173, just above the web link at 176.
  Label1->setGeometry(10, 108, 300, 41 + 24);

  // The link shows the address itself, and ltwwwClick opens that text as the URL.
  ltwww = new TLinkText(QString::fromLatin1(WebAddress), this);
  ltwww->setObjectName("ltwww");
  ltwww->SetLinkEnabled(true);
  ltwww->setAlignment(Qt::AlignCenter);
  ltwww->setGeometry(10, 176, 300, 18);

  ltEmail = new TLinkText(QString::fromLatin1(MailAddress), this);
  ltEmail->setObjectName("ltEmail");
  ltEmail->SetLinkEnabled(true);
  ltEmail->setAlignment(Qt::AlignCenter);
  ltEmail->setGeometry(10, 194, 300, 18);

  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button1->resize(75, 25);

  connect(ltwww, &TLinkText::clicked, this, &TAboutForm::ltwwwClick);
  connect(ltEmail, &TLinkText::clicked, this, &TAboutForm::ltEmailClick);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  FormShow();
}

void TAboutForm::Localize() {
  setWindowTitle(Text("N10"));
  // Falls back to "OK" when no language document is loaded.
  Button1->setText(Language ? QStr(Language->GetCommonText("N10")) : QStringLiteral("OK"));
}

// The size is fixed before the button is centred, so (320 - 75) / 2 = 122. The button runs from y
// 218 to 243, inside the height of 250.
void TAboutForm::FormShow() {
  Localize();
  setFixedSize(320, 250);
  Button1->move((width() - Button1->width()) / 2, 218);
  Label1->setText(Text("N20") + "\n\n" + Text("N30") + " " + QStr(TVersionInfo().VersionString(4)));
}

// Runs FormShow again on every showing, so the texts follow a language change made after
// construction.
void TAboutForm::showEvent(QShowEvent* Event) {
  FormShow();
  QDialog::showEvent(Event);
}

void TAboutForm::paintEvent(QPaintEvent* Event) {
  QDialog::paintEvent(Event);
  QPainter painter(this);
  painter.setPen(SchemeColor(TQVSchemeColor::Frame));
  // The rectangle is shrunk by one pixel so the right and bottom lines of the frame fall inside
  // the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TAboutForm::ltwwwClick() {
  QDesktopServices::openUrl(QUrl(ltwww->text()));
}

QUrl TAboutForm::MailUrl() {
  QUrl url(QStringLiteral("mailto:") + QString::fromLatin1(MailAddress));
  QUrlQuery query;
  query.addQueryItem("subject", "Quillery ");
  query.addQueryItem("body", "");
  url.setQuery(query);
  return url;
}

void TAboutForm::ltEmailClick() {
  QDesktopServices::openUrl(MailUrl());
}
