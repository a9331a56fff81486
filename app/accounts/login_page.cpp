/*
 * Builds the sign-in screen and runs its two requests: signing in and sending a password-reset
 * mail. The widgets and the busy flag live in a private state object owned by the page, whose
 * constructor creates it and calls build(). Clicks start coroutines through toolkit::launch, and
 * both coroutines hold a Guard on the page, which they test after an await before touching a
 * widget. setBusy() brackets a request. A successful sign-in shows no message here.
 */
#include "accounts/login_page.h"

#include "accounts/page_layout.h"
#include "accounts/sign_up_page.h"
#include "services/assets.h"
#include "cloud/auth.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace korvane {

using toolkit::showMessage;

namespace {
// Pixel height of both the label and the scaled picture; a 600 by 240 picture becomes 300 by 120.
constexpr int kImageHeight = 120;
}

// The widget pointers are null until build() has run, so build() must come before setBusy() and
// both requests. page_ is a plain back pointer to the page that owns this object.
class LoginPage::LoginPageState {
public:
    explicit LoginPageState(LoginPage *page) : page_(page) {}

    void build();
    // Sets the buttons and the spinner from one flag, so they cannot disagree. The e-mail and
    // password fields stay editable. The four widgets are used without a null test.
    void setBusy(bool busy)
    {
        busy_ = busy;
        signIn_->setVisible(!busy);
        spinner_->setVisible(busy);
        forgot_->setEnabled(!busy);
        signUp_->setEnabled(!busy);
    }

    QCoro::Task<> signIn();
    QCoro::Task<> forgotPassword();

    LoginPage *page_;
    toolkit::TextField *email_ = nullptr;
    toolkit::PasswordField *password_ = nullptr;
    QPushButton *signIn_ = nullptr;
    toolkit::Spinner *spinner_ = nullptr;
    QPushButton *forgot_ = nullptr;
    QPushButton *signUp_ = nullptr;
    bool busy_ = false;
};

void LoginPage::LoginPageState::build()
{
    page_->setAppBarVisible(false);
    auto [area, column] = accounts::scrollingColumn(420, true);

    auto *image = new QLabel;
    image->setAlignment(Qt::AlignCenter);
    // The label has its full height before the picture is there, so the rows below do not move
    // when it arrives.
    image->setFixedHeight(kImageHeight);
    // Decoded off the UI thread; the first frame need not wait for it.
    QThreadPool::globalInstance()->start(
        [target = QPointer<QLabel>(image), path = assets::path(QString::fromLatin1(assets::kAboutAppImage))] {
            // The format is known: without this the reader would load every
            // image plug-in to ask whether it reads the file.
            QImageReader reader(path, "png");
            reader.setAutoDetectImageFormat(false);
            QImage picture = reader.read();
            // If decoding fails, the label stays blank and keeps its height.
            if (picture.isNull())
                return;
            picture = picture.scaledToHeight(kImageHeight, Qt::SmoothTransformation);
            // QPixmap belongs to the GUI thread, so the worker hands over a QImage and the call is
            // queued to the application's thread. The label may be gone by the time it runs, hence
            // the QPointer test.
            QMetaObject::invokeMethod(qApp, [target, picture] {
                if (target)
                    target->setPixmap(QPixmap::fromImage(picture));
            });
        });
    column->addWidget(image);

    auto *product = accounts::textLabel(QStringLiteral("Korvane Index"), toolkit::TextRole::BodySmall, true);
    product->setAlignment(Qt::AlignCenter);
    column->addWidget(product);
    auto *heading = accounts::textLabel(QStringLiteral("ඇතුල්වීම"), toolkit::TextRole::HeadlineSmall, true);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);

    email_ = new toolkit::TextField(QStringLiteral("ඊමේල්"));
    email_->setLeadingIcon(toolkit::icon(toolkit::Icon::Person, toolkit::colors::label));
    email_->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email_);

    password_ = new toolkit::PasswordField(QStringLiteral("මුරපදය"));
    password_->setLeadingIcon(toolkit::icon(toolkit::Icon::Lock, toolkit::colors::label));
    // Enter signs in, also while a sign-in is under way.
    QObject::connect(password_->lineEdit(), &QLineEdit::returnPressed, page_, [this] {
        toolkit::launch(
            page_, [this] { return signIn(); }, QStringLiteral("signIn"));
    });
    column->addWidget(password_);

    signIn_ = toolkit::makeButton(QStringLiteral("ඇතුළුවන්න"), toolkit::ButtonVariant::Elevated);
    signIn_->setFixedHeight(50);
    // page_ is the context object, so Qt drops the connection together with the page.
    QObject::connect(signIn_, &QPushButton::clicked, page_, [this] {
        toolkit::launch(
            page_, [this] { return signIn(); }, QStringLiteral("signIn"));
    });
    column->addWidget(signIn_);
    spinner_ = new toolkit::Spinner;
    column->addWidget(spinner_, 0, Qt::AlignHCenter);

    forgot_ = toolkit::makeButton(QStringLiteral("මුරපදය අමතක වුණා ද?"), toolkit::ButtonVariant::Text);
    QObject::connect(forgot_, &QPushButton::clicked, page_, [this] {
        toolkit::launch(
            page_, [this] { return forgotPassword(); }, QStringLiteral("forgotPassword"));
    });
    column->addWidget(forgot_, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(accounts::textLabel(QStringLiteral("ඔබට ගිණුමක් නොමැතිද?"), toolkit::TextRole::BodyMedium));
    signUp_ = toolkit::makeButton(QStringLiteral("ලියාපදිංචි වන්න"), toolkit::ButtonVariant::Text);
    QObject::connect(signUp_, &QPushButton::clicked, page_, [this] {
        // Without a navigator the click does nothing. The result of push() is ignored because this
        // page has nothing to do when the sign-up page closes.
        if (auto *nav = page_->navigator()) {
            auto closed = nav->push(new SignUpPage);
            Q_UNUSED(closed);
        }
    });
    row->addWidget(signUp_);
    row->addStretch(1);
    column->addLayout(row);

    page_->setBody(area);
    // Gives the controls their first state, which hides the spinner; it has to follow the creation
    // of all four widgets.
    setBusy(false);
}

// Checks the input, then sends it. Each refused input shows its own message and returns before the
// page turns busy, so the controls stay usable.
QCoro::Task<> LoginPage::LoginPageState::signIn()
{
    toolkit::Guard guard(page_);
    KORVANE_RETURN_IF_GONE(guard);
    // Both are sent trimmed; stored accounts were made that way.
    const QString email = email_->text().trimmed();
    const QString password = password_->text().trimmed();
    if (email.isEmpty()) {
        showMessage(page_, QStringLiteral("නිවැරදි ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"));
        co_return;
    }
    if (!email.contains(QLatin1Char('@')) || !email.contains(QLatin1Char('.'))) {
        showMessage(page_, QStringLiteral("කරුණාකර නිවැරදි ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"));
        co_return;
    }
    if (password.isEmpty()) {
        showMessage(page_, QStringLiteral("කරුණාකර ඔබේ මුරපදය ඇතුළත් කරන්න"));
        co_return;
    }
    // Clears the focus only if it lies within this page; a focused widget elsewhere keeps it.
    if (QWidget *focused = QApplication::focusWidget(); focused && page_->isAncestorOf(focused))
        focused->clearFocus();
    setBusy(true);
    try {
        co_await cloud::Auth::instance().signInWithEmailAndPassword(email, password);
    } catch (const cloud::AuthException &) {
        // Every AuthException gets the same text, which names address and password together and so
        // does not tell which one was wrong.
        if (guard)
            showMessage(page_,
                        QStringLiteral("ඊමේල් ලිපිනය හෝ මුරපදය වැරදියි.\n\n"
                                       "ඔබට ගිණුමක් නොමැතිනම්, කරුණාකර පළමුව ලියාපදිංචි වන්න."),
                        {.background = toolkit::colors::red, .centred = true});
    } catch (...) {
        // Whatever is not an AuthException is reported as a connection problem, in orange instead
        // of red.
        if (guard)
            showMessage(page_, QStringLiteral("සම්බන්ධතා දෝෂයක්. කරුණාකර ඔබගේ අන්තර්ජාලය පරීක්ෂා කර නැවත උත්සාහ කරන්න."),
                        {.background = toolkit::colors::orange});
    }
    // Reached after success and failure alike. After a success the page may already have been
    // swapped out, and then its widgets must not be touched.
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

// Asks for the address in a dialog, then requests the reset mail. The dialog's answer carries the
// address; any answer without a QString ends the coroutine with nothing sent.
QCoro::Task<> LoginPage::LoginPageState::forgotPassword()
{
    toolkit::Guard guard(page_);
    auto *dialog = new toolkit::Dialog(QStringLiteral("මුරපදය යළි සකසන්න"));
    dialog->setText(QStringLiteral("ඔබගේ මුරපදය යළි සකසීම සඳහා සබැඳියක් ලබා ගැනීමට කරුණාකර ඔබ ලියාපදිංචි වූ ඊමේල් "
                                   "ලිපිනය නිවැරදි ව ඇතුළත් කරන්න."));
    auto *field = new toolkit::TextField(QStringLiteral("ඊමේල් ලිපිනය"));
    field->setObjectName(QStringLiteral("resetEmailField"));
    field->setLeadingIcon(toolkit::icon(toolkit::Icon::Email, toolkit::colors::label));
    field->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Starts with what was typed on the page, so the address need not be entered twice.
    field->setText(email_->text().trimmed());
    dialog->setContent(field);
    dialog->addButton(QStringLiteral("අවලංගු කරන්න"), {});
    QPointer<LoginPage> page(page_);
    // The handler closes the dialog itself, and only with a non-empty address; otherwise it shows
    // a message and returns without closing. The page is held through a QPointer, and the dialog
    // stands in as the message's parent if the page has gone.
    dialog->addActionButton(QStringLiteral("සබැඳිය යවන්න"), [dialog, field, page] {
        const QString address = field->text().trimmed();
        if (address.isEmpty()) {
            showMessage(page ? static_cast<QWidget *>(page) : dialog, QStringLiteral("ඊමේල් ලිපිනය හිස්ව තිබේ."));
            return;
        }
        dialog->close(address);
    });
    // Runs once control is back in the event loop, after the dialog has been handed to
    // showDialog(). The line edit is the context object, so nothing happens if it is destroyed
    // first.
    QTimer::singleShot(0, field->lineEdit(), [edit = field->lineEdit()] { edit->setFocus(); });

    const std::any answer = co_await toolkit::showDialog(page_, dialog);
    // The pointer form of any_cast gives null for an empty or differently typed answer instead of
    // throwing.
    const QString *address = std::any_cast<QString>(&answer);
    if (!address)
        co_return;
    const QString email = *address;
    // There is no return here: an address already given is still sent when the page has gone, just
    // without busy state or messages.
    if (guard)
        setBusy(true);
    try {
        co_await cloud::Auth::instance().sendPasswordResetEmail(email);
        if (guard)
            showMessage(page_, QStringLiteral("මුරපදය යළි සකසීමේ ඊමේල් පණිවිඩය යවා ඇත. කරුණාකර ඔබගේ ඉන්බොක්ස් පරීක්ෂා කරන්න."));
    } catch (const cloud::AuthException &e) {
        if (guard)
            showMessage(page_, QStringLiteral("දෝෂය: ") +
                                   (e.message().isEmpty() ? QStringLiteral("ඊමේල් යැවිය නොහැක.") : e.message()));
    } catch (...) {
        // The text has to be made inside the handler, since std::current_exception() refers to the
        // exception being handled.
        if (guard)
            showMessage(page_,
                        QStringLiteral("අපේක්ෂිත නොවන දෝෂයක් සිදු විය: ") + toolkit::errorText(std::current_exception()));
    }
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

LoginPage::LoginPage(QWidget *parent) : toolkit::Screen(parent), state_(std::make_unique<LoginPageState>(this))
{
    state_->build();
}

// Defined here because unique_ptr needs the complete LoginPageState to delete it, and the header
// only declares that class.
LoginPage::~LoginPage() = default;

toolkit::TextField *LoginPage::emailField() const { return state_->email_; }
toolkit::PasswordField *LoginPage::passwordField() const { return state_->password_; }
QPushButton *LoginPage::signInButton() const { return state_->signIn_; }
QPushButton *LoginPage::forgotPasswordButton() const { return state_->forgot_; }
QPushButton *LoginPage::signUpButton() const { return state_->signUp_; }
bool LoginPage::busy() const { return state_->busy_; }

}  // namespace korvane
