/*
 * Shows the login dialog as two stacked panels, sign-in and credentials, and leaves the decisions
 * to the LoginPresenter. SignIn passes on the boxes and turns the outcome into an accepted dialog,
 * a message or a wait. During a wait the buttons are off, and a single-shot timer asks the
 * presenter again when it should be over. Change fills the credentials panel and shows it only if
 * the presenter agrees; SaveCredentials reads it back and returns to the sign-in. A granted
 * sign-in leaves its result in ok_ and userType_ before the dialog closes.
 */
#include "LoginWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace launcher {
namespace {

QLineEdit* box(QWidget* parent, const char* name, bool masked) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  if (masked) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Enter belongs to the password box only, as in the original window.
  b->setAutoDefault(false);
  return b;
}

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

LoginWindow::LoginWindow(LoginPresenter& logic, workbench::MessagePort& messages, const std::string& applicationName,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      logic_(logic),
      messages_(messages),
      applicationName_(applicationName) {
  setObjectName("frmLogin");
  setWindowTitle(q(applicationName + " Login"));
  // Installed as the dialog's own layout. ShowSignIn and Change cast layout() back to
  // QStackedLayout without a check, so it must remain the top-level layout.
  auto* stack = new QStackedLayout(this);

  frmPassword_ = new QFrame(this);
  frmPassword_->setObjectName("frmPassword");
  auto* signIn = new QGridLayout(frmPassword_);
  txtUserName_ = box(frmPassword_, "txtUserName", false);
  txtPassword_ = box(frmPassword_, "txtPassword", true);
  auto* userLabel = new QLabel("&User Name:", frmPassword_);
  auto* passwordLabel = new QLabel("&Password:", frmPassword_);
  // The buddies make the & letters work: Alt+U moves to the name box and Alt+P to the password
  // box.
  userLabel->setBuddy(txtUserName_);
  passwordLabel->setBuddy(txtPassword_);
  chkFerrimont_ = new QCheckBox("Ferrimont", frmPassword_);
  chkFerrimont_->setObjectName("chkFerrimont");
  lblDefaults_ = new QLabel(LoginPresenter::kDefaultsNote, frmPassword_);
  lblDefaults_->setObjectName("lblDefaults");
  lblDefaults_->setWordWrap(true);
  cmdOK_ = button(frmPassword_, "cmdOK", "OK");
  auto* cmdCancel = button(frmPassword_, "cmdCancel", "Cancel");
  cmdChange_ = button(frmPassword_, "cmdChange", "Change");
  signIn->addWidget(userLabel, 0, 0);
  signIn->addWidget(txtUserName_, 0, 1);
  signIn->addWidget(passwordLabel, 1, 0);
  signIn->addWidget(txtPassword_, 1, 1);
  signIn->addWidget(chkFerrimont_, 2, 1);
  signIn->addWidget(lblDefaults_, 3, 0, 1, 2);
  auto* signInButtons = new QHBoxLayout;
  signInButtons->addWidget(cmdOK_);
  signInButtons->addWidget(cmdCancel);
  signInButtons->addWidget(cmdChange_);
  // The credentials panel is taller: the room left goes above the buttons.
  signIn->setRowStretch(4, 1);
  signIn->addLayout(signInButtons, 5, 0, 1, 2);
  stack->addWidget(frmPassword_);

  frmNewPassword_ = new QFrame(this);
  frmNewPassword_->setObjectName("frmNewPassword");
  auto* panel = new QGridLayout(frmNewPassword_);
  panel->addWidget(new QLabel("User name", frmNewPassword_), 0, 1);
  panel->addWidget(new QLabel("Password", frmNewPassword_), 0, 2);
  struct Row {
    const char* caption;
    const char* userBox;
    const char* passwordBox;
  };
  // The rows follow the Login enum, because the loop index also selects the entries of user_ and
  // password_. The master row has no name box, which is why later loops test user_[i] for null.
  static constexpr Row kRows[LoginPresenter::kLogins] = {
      {"Admin:", "txtAdminUser", "txtadminPassw"},          {"Service:", "txtServiceUser", "txtServicePassw"},
      {"Read Only:", "txtViewUser", "txtViewPassw"},        {"Research:", "txtResearchUser", "txtResearchPassw"},
      {"Master:", nullptr, "txtMasterPassw"},
  };
  // Grid row 0 holds the headings, so login i sits in row i + 1.
  for (int i = 0; i < LoginPresenter::kLogins; ++i) {
    panel->addWidget(new QLabel(kRows[i].caption, frmNewPassword_), i + 1, 0);
    if (kRows[i].userBox != nullptr) {
      user_[i] = box(frmNewPassword_, kRows[i].userBox, false);
      panel->addWidget(user_[i], i + 1, 1);
    }
    password_[i] = box(frmNewPassword_, kRows[i].passwordBox, true);
    // An empty password box means the stored password is kept, and the placeholder says so.
    password_[i]->setPlaceholderText("unchanged");
    panel->addWidget(password_[i], i + 1, 2);
  }
  chkNoMaster_ = new QCheckBox("No master password", frmNewPassword_);
  chkNoMaster_->setObjectName("chkNoMaster");
  // Placed relative to kLogins: with five logins the two check boxes take rows 6 and 7 and the
  // buttons row 8. A further login moves them down by itself.
  panel->addWidget(chkNoMaster_, LoginPresenter::kLogins + 1, 1, 1, 2);
  chkNoPassword_ = new QCheckBox("No Passwords", frmNewPassword_);
  chkNoPassword_->setObjectName("chkNoPassword");
  panel->addWidget(chkNoPassword_, LoginPresenter::kLogins + 2, 1, 1, 2);
  auto* save = button(frmNewPassword_, "cmdOKNewPassword", "OK");
  auto* back = button(frmNewPassword_, "cmdCancelNewPassword", "Cancel");
  auto* panelButtons = new QHBoxLayout;
  panelButtons->addStretch();
  panelButtons->addWidget(save);
  panelButtons->addWidget(back);
  panel->addLayout(panelButtons, LoginPresenter::kLogins + 3, 0, 1, 3);
  stack->addWidget(frmNewPassword_);

  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  connect(retry_, &QTimer::timeout, this, [this] { HoldTries(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { SignIn(); });
  // Enter still gets here while cmdOK_ is disabled; the presenter then answers Waiting and nothing
  // happens.
  connect(txtPassword_, &QLineEdit::returnPressed, this, [this] { SignIn(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    ok_ = false;
    reject();
  });
  connect(cmdChange_, &QPushButton::clicked, this, [this] { Change(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveCredentials(); });
  connect(back, &QPushButton::clicked, this, [this] { ShowSignIn(); });

  // These values come from the presenter's members, so its Load has to run before this window is
  // built.
  txtUserName_->setText(q(logic_.LastUser()));
  chkFerrimont_->setChecked(logic_.Branded());
  lblDefaults_->setVisible(logic_.DefaultsInUse());
  ShowSignIn();
  // The stacked layout's hint covers the larger of the two panels, so switching between them does
  // not resize the dialog. A hint of 310 by 240 would become 360 by 240.
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void LoginWindow::ShowSignIn() {
  static_cast<QStackedLayout*>(layout())->setCurrentWidget(frmPassword_);
  // Worked out again on each return, since a save may just have replaced the last built-in
  // password.
  lblDefaults_->setVisible(logic_.DefaultsInUse());
  txtPassword_->setFocus();
}

void LoginWindow::SignIn() {
  const LoginPresenter::Attempt attempt = logic_.SignIn(s(txtUserName_), s(txtPassword_), chkFerrimont_->isChecked());
  switch (attempt.outcome) {
    case LoginPresenter::Outcome::Nothing:
    case LoginPresenter::Outcome::Waiting:
      return;
    case LoginPresenter::Outcome::Unreadable:
      messages_.show(logic_.Unreadable(), workbench::MsgButtons::OK, workbench::MsgIcon::Critical,
                     "Login " + applicationName_);
      return;
    case LoginPresenter::Outcome::Granted:
      ok_ = true;
      userType_ = attempt.userType;
      // Emptied before the dialog closes, so the password does not stay behind in the box.
      txtPassword_->clear();
      accept();
      return;
    case LoginPresenter::Outcome::Refused:
      // Comes before the message, so the buttons are already off and the timer is running when the
      // text appears.
      HoldTries();
      messages_.show(LoginPresenter::kRefused, workbench::MsgButtons::OK, workbench::MsgIcon::None,
                     "Login " + applicationName_);
      // With the wrong password focused and selected, the next typing replaces it.
      txtPassword_->setFocus();
      txtPassword_->selectAll();
      return;
  }
}

// Runs after a wrong try and again from the timer. If some milliseconds are left when the timer
// fires, it starts once more for the rest instead of enabling the buttons early.
void LoginWindow::HoldTries() {
  const std::int64_t wait = logic_.WaitLeftMs();
  cmdOK_->setEnabled(wait == 0);
  cmdChange_->setEnabled(wait == 0);
  // The presenter limits the wait to 30000 ms, so the cast to int loses nothing.
  if (wait > 0) retry_->start(static_cast<int>(wait));
}

void LoginWindow::FillCredentials() {
  const LoginPresenter::Credentials shown = logic_.Shown();
  for (int i = 0; i < LoginPresenter::kLogins; ++i) {
    if (user_[i] != nullptr) user_[i]->setText(q(shown.user[i]));
    // Also drops anything typed on an earlier visit to the panel.
    password_[i]->clear();
  }
  chkNoPassword_->setChecked(shown.noPasswords);
  chkNoMaster_->setChecked(shown.masterOff);
}

void LoginWindow::Change() {
  FillCredentials();
  // Taken before MayChange, which may itself start a wait. Afterwards a new wrong try could not be
  // told from a wait already running.
  const bool wasWaiting = logic_.WaitLeftMs() > 0;
  if (logic_.MayChange(s(txtUserName_), s(txtPassword_))) {
    txtPassword_->clear();
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(frmNewPassword_);
    if (user_[LoginPresenter::kAdmin] != nullptr) user_[LoginPresenter::kAdmin]->setFocus();
  } else if (!logic_.Unreadable().empty()) {
    messages_.show(logic_.Unreadable(), workbench::MsgButtons::OK, workbench::MsgIcon::Critical,
                   "Login " + applicationName_);
  } else if (!wasWaiting) {
    // No message appears here. After a wrong password the buttons go off; after a name that is not
    // the administrator's the wait is 0 and they stay on.
    HoldTries();
  }
}

void LoginWindow::SaveCredentials() {
  LoginPresenter::Credentials entered;
  for (int i = 0; i < LoginPresenter::kLogins; ++i) {
    if (user_[i] != nullptr) entered.user[i] = s(user_[i]);
    entered.password[i] = s(password_[i]);
  }
  entered.noPasswords = chkNoPassword_->isChecked();
  entered.masterOff = chkNoMaster_->isChecked();
  // The panel stays until no built-in password opens a role; what was typed stays typed.
  const std::string left = logic_.BuiltInLeft(entered);
  // Save makes the same check, but its result does not name the logins, and the message needs
  // them.
  if (!left.empty()) {
    std::string text = LoginPresenter::kDefaultsLeft;
    // Relies on kDefaultsLeft containing "%1"; without it find returns npos and replace throws
    // std::out_of_range.
    text.replace(text.find("%1"), 2, left);
    messages_.show(text, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, applicationName_);
    return;
  }
  // The passwords are already copied to entered, so the boxes are emptied whether or not the save
  // succeeds.
  for (QLineEdit* edit : password_) edit->clear();
  // A partial failure still returns to the sign-in panel. The next Change refills the names from
  // the presenter, which shows what was really stored.
  if (logic_.Save(entered) == LoginPresenter::Saved::Failed)
    messages_.show("Not every login setting could be saved; see the log.", workbench::MsgButtons::OK,
                   workbench::MsgIcon::Exclamation, applicationName_);
  ShowSignIn();
}

}  // namespace launcher
