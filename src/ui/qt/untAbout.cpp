#include "ui/qt/untAbout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "ui/logic/WindowLayout.h"
#include "ui/logic/WindowTexts.h"
#include "ui/qt/CaptionFit.h"
#include "ui/qt/Controls.h"
#include "ui/qt/DialogSeam.h"
#include "ui/qt/TitleBarButtons.h"

namespace brindle::ui {

namespace {

void MakeRed(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  label->setPalette(palette);
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      dialogs_(&RealDialogs()),
      logic_(*this) {
  namespace texts = logic::texts;
  setObjectName("frmAbout");
  setWindowTitle(texts::AboutCaption);
  const QRect client = QtRect(logic::layout::AboutBoxClient);
  move(client.topLeft());
  setFixedSize(client.size());
  using logic::layout::AboutControl;
  using logic::layout::PlaceOf;

  // The addresses are plain text, not links.
  Label1 = MakeControl<QLabel>(this, "Label1", PlaceOf(AboutControl::MadeBy), texts::AboutMadeBy);
  Label2 = MakeControl<QLabel>(this, "Label2", PlaceOf(AboutControl::Mail), texts::AboutMail);
  MakeRed(Label2);
  Label3 = MakeControl<QLabel>(this, "Label3", PlaceOf(AboutControl::Member), texts::AboutMember);
  Label4 = MakeControl<QLabel>(this, "Label4", PlaceOf(AboutControl::Site), texts::AboutSite);
  MakeRed(Label4);
  Label5 = MakeControl<QLabel>(this, "Label5", PlaceOf(AboutControl::Moving), texts::AboutMoving);
  Label5->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label5->setWordWrap(true);
  Label6 = MakeControl<QLabel>(this, "Label6", PlaceOf(AboutControl::NewHost), texts::AboutNewHost);
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6}) {
    label->setTextFormat(Qt::PlainText);
  }
  // Label5 keeps its size and wraps; the others are as wide as their text.
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label6}) {
    WidenToFitCaption(label, logic::layout::AboutLabelRightLimit);
  }

  Button1 =
      MakeControl<QPushButton>(this, "Button1", PlaceOf(AboutControl::BigDeal), texts::BigDeal);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { logic_.Close(); });
}

void TfrmAbout::ShowBox(const logic::Box& box) {
  dialogs_->ShowBox(this, box);
}

void TfrmAbout::RunModal() {
  dialogs_->RunModal(*this);
}

void TfrmAbout::EndModal() {
  accept();
}

void TfrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  OfferNoTitleBarButtons(*this, false);
  Button1->setFocus();
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
  // QDialog closes on Escape; this box closes only through its button.
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmAbout::closeEvent(QCloseEvent* event) {
  // A window manager may offer to close it anyway (a key, a menu); the
  // program alone decides when it goes, and hides it.
  event->ignore();
}

}  // namespace brindle::ui
