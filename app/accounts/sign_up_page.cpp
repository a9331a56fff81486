/*
 * Builds the sign-up form and creates an account by e-mail and password or through Google, then
 * writes the teacher's user document. An inner state object holds the widgets and the chosen
 * values and does the work; the page itself creates it and passes its accessors on to it. Both
 * ways hide the buttons while they run and return to the first page when they succeed. The form is
 * built before anything reads a field, and after each wait the page is touched only if it still
 * exists.
 */
#include "accounts/sign_up_page.h"

#include "accounts/page_layout.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "services/dates.h"
#include "main/records/user_documents.h"
#include "services/network_image.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "main/paths.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace korvane {

using toolkit::showMessage;
using Field = SignUpPage::Field;

namespace {

// Relies on SchoolCensusNo being the last enumerator. A field added after it would index past the
// end of fields_.
constexpr int kFieldCount = int(Field::SchoolCensusNo) + 1;

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(toolkit::colors::outline.name()));
    return line;
}

// The "g" glyph that stands in for Google's logo while it cannot be shown.
QIcon googleGlyph()
{
    // Drawn at 40 × 40, twice the button's icon size of 20 × 20, so it stays sharp when scaled
    // down.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(toolkit::colors::primary);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("g"));
    // The painter must be finished before the pixmap is handed on.
    p.end();
    return QIcon(pixmap);
}

// Tells a null string from an empty one: QString() gives none, while an empty but non-null string
// is kept as a value. Google account values that are not set thus reach the document builder as
// none.
std::optional<QString> present(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

cloud::DocumentReference userDocument(const QString &uid) { return cloud::Firestore::instance().doc(paths::user(uid)); }

}  // namespace

// The page owns this object and it points back to the page, so page_ is valid for as long as the
// state exists. The widget pointers do not own anything: the widgets belong to the page's widget
// tree. They are null until build() has run, and the methods use them unchecked.
class SignUpPage::SignUpPageState {
public:
    explicit SignUpPageState(SignUpPage *page) : page_(page) {}

    void build();
    // The spinner takes the place of both buttons, so neither sign-up can be started a second time
    // while one is running. The text fields stay open to typing.
    void setBusy(bool busy)
    {
        busy_ = busy;
        spinner_->setVisible(busy);
        actions_->setVisible(!busy);
    }
    // Hides the section without clearing it: what was typed there is still part of form().
    void setExtraDetailsShown(bool shown)
    {
        extraDetails_ = shown;
        extraSection_->setVisible(shown);
        extraButton_->setText(shown ? QStringLiteral("අමතර තොරතුරු සඟවන්න") : QStringLiteral("අමතර තොරතුරු පිරවීමට (විකල්ප)"));
        extraButton_->setIcon(
            toolkit::icon(shown ? toolkit::Icon::ArrowUp : toolkit::Icon::ArrowDown, toolkit::colors::primary));
    }
    QString text(Field f) const { return fields_[int(f)]->text(); }

    bool validate();
    SignUpForm form() const;
    QCoro::Task<> signUp();
    QCoro::Task<> signUpWithGoogle();
    // Takes the address of the member to fill, so that one method serves both date rows.
    QCoro::Task<> pickDate(std::optional<QDate> *date, QDate first, QPushButton *row);
    void showDate(QPushButton *row, const std::optional<QDate> &date);
    QCoro::Task<> loadGoogleLogo();

    SignUpPage *page_;
    bool busy_ = false;
    bool extraDetails_ = false;
    std::array<toolkit::TextField *, kFieldCount> fields_{};
    std::optional<QString> gender_;
    std::optional<QDate> dateOfBirth_;
    std::optional<QDate> firstAppointmentDate_;

    toolkit::DropDown *genderDropDown_ = nullptr;
    QPushButton *dateOfBirthRow_ = nullptr;
    QPushButton *firstAppointmentRow_ = nullptr;
    QPushButton *extraButton_ = nullptr;
    QWidget *extraSection_ = nullptr;
    toolkit::Spinner *spinner_ = nullptr;
    QWidget *actions_ = nullptr;
    QPushButton *createButton_ = nullptr;
    QPushButton *googleButton_ = nullptr;
    // A member because the logo load uses it by reference after build() has returned.
    std::unique_ptr<network_image::Network> network_;

private:
    // Enters the field in fields_ under its enumerator, which is how text(), validate() and form()
    // find it. A field put on the page in another way would leave a null pointer there. The return
    // value lets the caller set input hints.
    toolkit::TextField *addField(QVBoxLayout *column, Field f, const QString &label, bool password = false)
    {
        toolkit::TextField *field = password ? new toolkit::PasswordField(label) : new toolkit::TextField(label);
        fields_[int(f)] = field;
        column->addWidget(field);
        return field;
    }
    QPushButton *addDateRow(QVBoxLayout *column, const QString &title, std::optional<QDate> *date, QDate first);
};

// Puts the page together from top to bottom: the four account fields, the optional section behind
// its button, then the spinner and the two sign-up buttons. It runs once, from the page's
// constructor.
void SignUpPage::SignUpPageState::build()
{
    page_->setTitle(QStringLiteral("ඔබේ ගිණුම සකසන්න"));
    auto [area, column] = accounts::scrollingColumn(640, false);
    auto heading = [&](QVBoxLayout *into, const QString &text) {
        auto *label = accounts::textLabel(text, toolkit::TextRole::BodyLarge, true);
        QFont f = label->font();
        f.setPixelSize(18);
        label->setFont(f);
        into->addWidget(label);
    };

    heading(column, QStringLiteral("ගිණුම් තොරතුරු"));
    addField(column, Field::UserName, QStringLiteral("පරිශීලක නාමය*"));
    // The hint chooses the on-screen keyboard. It is no check of the address; validate() asks only
    // that the field is not empty.
    addField(column, Field::Email, QStringLiteral("දැනට භාවිතා කරන ඊමේල් ලිපිනය*"))
        ->lineEdit()
        ->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addField(column, Field::Password, QStringLiteral("මුරපදය*"), true);
    addField(column, Field::Confirmation, QStringLiteral("මුරපදය තහවුරු කරන්න*"), true);
    column->addWidget(divider());
    auto *note = accounts::textLabel(
        QStringLiteral("ගිණුමක් සකස් කිරීම සඳහා ගිණුම් තොරතුරු පමණක් අවශ්ය වේ. පසුව ඔබට ඔබේ පැතිකඩ (Profile) තොරතුරු "
                       "සම්පූර්ණ කළ හැක. මෙහි ඇතුළක් කරන සියලු තොරතුරු ඔබේ භාවිතය සඳහා පමණක් වන අතර කිසිඳු තොරතුරක් ඔබේ "
                       "අවසරයකින් තොරව වෙනත් කිසිදු පාර්ශවයකට ලබා නොදෙන බව සහතික කරමු."),
        toolkit::TextRole::BodySmall);
    note->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    column->addWidget(note);

    extraButton_ = toolkit::makeButton({}, toolkit::ButtonVariant::Outlined);
    extraButton_->setFixedHeight(48);
    extraButton_->setIconSize(QSize(20, 20));
    // The handler turns the present state round, so the button both opens and closes the section.
    QObject::connect(extraButton_, &QPushButton::clicked, page_, [this] { setExtraDetailsShown(!extraDetails_); });
    column->addWidget(extraButton_);

    extraSection_ = new QWidget;
    auto *extra = new QVBoxLayout(extraSection_);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(16);
    heading(extra, QStringLiteral("පෞද්ගලික තොරතුරු"));
    addField(extra, Field::FullName, QStringLiteral("සම්පූර්ණ නම"));
    addField(extra, Field::PrivateAddress, QStringLiteral("පෞද්ගලික ලිපිනය"));
    addField(extra, Field::Telephone, QStringLiteral("දුරකතන අංකය"))
        ->lineEdit()
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(extra, Field::WhatsApp, QStringLiteral("WhatsApp අංකය"))
        ->lineEdit()
        ->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    genderDropDown_ = new toolkit::DropDown;
    // The English words are the stored values and the Sinhala ones are what is shown, so a label
    // can be reworded without changing the data.
    genderDropDown_->setItems({{veyra::Value(QStringLiteral("Male")), QStringLiteral("පුරුෂ")},
                               {veyra::Value(QStringLiteral("Female")), QStringLiteral("ස්ත්රී")},
                               {veyra::Value(QStringLiteral("Other")), QStringLiteral("වෙනත්")}});
    // Starts with nothing chosen, in line with gender_, which is none until the signal below sets
    // it.
    genderDropDown_->setValue({});
    QObject::connect(genderDropDown_, &toolkit::DropDown::chosen, page_,
                     [this](const veyra::Value &v) { gender_ = v.isString() ? present(v.toString()) : std::nullopt; });
    extra->addWidget(new toolkit::FieldBox(QStringLiteral("ස්ත්රී පුරුෂ භාවය"), genderDropDown_));
    // The row keeps a pointer to the member. That holds because the state object stays in one
    // place on the heap.
    dateOfBirthRow_ = addDateRow(extra, QStringLiteral("උපන් දිනය"), &dateOfBirth_, QDate(1950, 1, 1));
    extra->addWidget(divider());
    heading(extra, QStringLiteral("වෘත්තීය තොරතුරු"));
    addField(extra, Field::TeacherRegisterNumber, QStringLiteral("ගුරු ලියාපදිංචි අංකය"));
    addField(extra, Field::CurrentGrade, QStringLiteral("වත්මන් ගුරු ශ්රේණිය"));
    firstAppointmentRow_ =
        addDateRow(extra, QStringLiteral("පළමු පත්කිරීමේ දිනය"), &firstAppointmentDate_, QDate(1970, 1, 1));
    addField(extra, Field::AppointedSubject, QStringLiteral("පත්කළ විෂය"));
    addField(extra, Field::TeachingSubjects, QStringLiteral("ඉගැන්වෙන විෂය"));
    extra->addWidget(divider());
    heading(extra, QStringLiteral("පාසල් තොරතුරු"));
    addField(extra, Field::SchoolName, QStringLiteral("පාසලේ නම"));
    addField(extra, Field::SchoolAddress, QStringLiteral("පාසලේ ලිපිනය"));
    addField(extra, Field::SchoolRegNo, QStringLiteral("පාසල් ලියාපදිංචි අංකය"));
    addField(extra, Field::SchoolCensusNo, QStringLiteral("පාසල් සංගණන අංකය"));
    column->addWidget(extraSection_);

    spinner_ = new toolkit::Spinner;
    column->addWidget(spinner_, 0, Qt::AlignHCenter);

    actions_ = new QWidget;
    auto *actions = new QVBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(12);
    createButton_ = toolkit::makeButton(QStringLiteral("ගිණුම සාදන්න"), toolkit::ButtonVariant::Elevated);
    createButton_->setMinimumHeight(48);
    QObject::connect(createButton_, &QPushButton::clicked, page_, [this] {
        toolkit::launch(
            page_, [this] { return signUp(); }, QStringLiteral("signUp"));
    });
    actions->addWidget(createButton_);
    auto *orRow = new QHBoxLayout;
    orRow->addWidget(divider(), 1);
    auto *orText = accounts::textLabel(QStringLiteral("හෝ"), toolkit::TextRole::BodySmall);
    orText->setWordWrap(false);
    orRow->addWidget(orText);
    orRow->addWidget(divider(), 1);
    actions->addLayout(orRow);
    googleButton_ = toolkit::makeButton(QStringLiteral("Google මගින් ලියාපදිංචි වන්න"), toolkit::ButtonVariant::Outlined);
    googleButton_->setMinimumHeight(48);
    googleButton_->setIconSize(QSize(20, 20));
    // The drawn glyph is there from the start, and the logo replaces it only if its download
    // succeeds, so the button is never without an icon.
    googleButton_->setIcon(googleGlyph());
    QObject::connect(googleButton_, &QPushButton::clicked, page_, [this] {
        toolkit::launch(
            page_, [this] { return signUpWithGoogle(); }, QStringLiteral("signUpWithGoogle"));
    });
    actions->addWidget(googleButton_);
    column->addWidget(actions_);

    page_->setBody(area);
    // These two calls set the first appearance and must come after the section, the spinner and
    // the buttons are built, as they use them all. By now the widgets sit inside the page, so
    // showing them opens no separate windows.
    setExtraDetailsShown(false);
    setBusy(false);
    network_ = std::make_unique<network_image::Network>();
    toolkit::launch(
        page_, [this] { return loadGoogleLogo(); }, QStringLiteral("googleLogo"));
}

// Makes a push button that carries its own layout: title above value, and a calendar icon at the
// right. The value label is found again by its object name, so the name here and the one in
// showDate() must agree.
QPushButton *SignUpPage::SignUpPageState::addDateRow(QVBoxLayout *column, const QString &title,
                                                     std::optional<QDate> *date, QDate first)
{
    auto *row = new QPushButton;
    // The style sheet below selects by this name, which keeps its rules from reaching other
    // buttons.
    row->setObjectName(QStringLiteral("dateRow"));
    row->setMinimumHeight(56);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QPushButton#dateRow { background: transparent; border: none; border-radius: 8px;"
                                      " padding: 0; }"
                                      "QPushButton#dateRow:hover { background: rgba(241, 245, 249, 20); }"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 4, 16, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = accounts::textLabel(title, toolkit::TextRole::BodyLarge);
    texts->addWidget(titleLabel);
    auto *value = accounts::textLabel({}, toolkit::TextRole::BodyMedium);
    value->setObjectName(QStringLiteral("dateValue"));
    value->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    texts->addWidget(value);
    layout->addLayout(texts, 1);
    auto *iconLabel = new QLabel;
    iconLabel->setPixmap(toolkit::icon(toolkit::Icon::Calendar, toolkit::colors::label).pixmap(24, 24));
    layout->addWidget(iconLabel);
    // The labels let the mouse through, so that a click or a hover anywhere on the row reaches the
    // button.
    for (QLabel *label : {titleLabel, value, iconLabel})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(row, &QPushButton::clicked, page_, [this, date, first, row] {
        toolkit::launch(
            page_, [this, date, first, row] { return pickDate(date, first, row); }, QStringLiteral("pickDate"));
    });
    column->addWidget(row);
    // Gives the value label its "not set" text, since it was created empty.
    showDate(row, std::nullopt);
    return row;
}

// Searches from the row and not from the page, because every date row has a label of this name.
void SignUpPage::SignUpPageState::showDate(QPushButton *row, const std::optional<QDate> &date)
{
    row->findChild<QLabel *>(QStringLiteral("dateValue"))
        ->setText(date ? dates::format(*date, QStringLiteral("yMMMd")) : QStringLiteral("සැකසී නැත"));
}

// Lets the user pick a day from the row's first date up to today, and stores and shows it. For the
// date of birth that is 1 January 1950 to the current day.
QCoro::Task<> SignUpPage::SignUpPageState::pickDate(std::optional<QDate> *date, QDate first, QPushButton *row)
{
    toolkit::Guard guard(page_);
    toolkit::DatePickerOptions options;
    options.first = first;
    options.last = QDate::currentDate();
    options.initial = QDate::currentDate();
    const std::optional<QDate> chosen = co_await toolkit::pickDate(page_, std::move(options));
    // Must come before date and row are used: both point into the page, which may have been closed
    // while the picker was open.
    KORVANE_RETURN_IF_GONE(guard);
    // A cancelled picker leaves the earlier date and its text alone.
    if (!chosen)
        co_return;
    *date = *chosen;
    showDate(row, *date);
}

// Checks the four account fields; the optional details are never a reason to refuse. Whether the
// two passwords agree is not tested here but in signUp(), which tells it in the message bar.
bool SignUpPage::SignUpPageState::validate()
{
    // On the texts as typed; every field shows its own message.
    struct Rule {
        Field field;
        bool ok;
        const char16_t *message;
    };
    // The length is counted in QChar units, so a password of five Latin letters fails and one of
    // six passes.
    const Rule rules[] = {
        {Field::UserName, !text(Field::UserName).isEmpty(), u"කරුණාකර පරිශීලක නාමයක් ඇතුළත් කරන්න"},
        {Field::Email, !text(Field::Email).isEmpty(), u"කරුණාකර ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"},
        {Field::Password, text(Field::Password).size() >= 6, u"මුරපදය අවම වශයෙන් අක්ෂර 6 ක් විය යුතුය"},
        {Field::Confirmation, !text(Field::Confirmation).isEmpty(), u"කරුණාකර ඔබේ මුරපදය තහවුරු කරන්න"},
    };
    bool valid = true;
    for (const Rule &rule : rules) {
        // Runs for passed rules too: the empty text removes an error left by an earlier attempt.
        fields_[int(rule.field)]->setErrorText(rule.ok ? QString() : QString::fromUtf16(rule.message));
        // The loop goes on after a failed rule, because the fields after it still need their
        // messages set or cleared.
        valid = valid && rule.ok;
    }
    return valid;
}

// Copies what the page holds at this moment. Texts that were left blank come as empty strings,
// while gender and dates not chosen come as none. The password is left out, so the document made
// from this form cannot contain it.
SignUpForm SignUpPage::SignUpPageState::form() const
{
    SignUpForm f;
    TeacherDetails &d = f.details;
    d.fullName = text(Field::FullName);
    d.userName = text(Field::UserName);
    d.privateAddress = text(Field::PrivateAddress);
    d.contactNumber = text(Field::Telephone);
    d.whatsappNumber = text(Field::WhatsApp);
    d.gender = gender_;
    d.dateOfBirth = dateOfBirth_;
    d.teacherRegisterNumber = text(Field::TeacherRegisterNumber);
    d.currentGrade = text(Field::CurrentGrade);
    d.firstAppointmentDate = firstAppointmentDate_;
    d.appointedSubject = text(Field::AppointedSubject);
    d.schoolName = text(Field::SchoolName);
    d.schoolAddress = text(Field::SchoolAddress);
    d.schoolRegNo = text(Field::SchoolRegNo);
    d.schoolCensusNo = text(Field::SchoolCensusNo);
    f.email = text(Field::Email);
    f.teachingSubjects = text(Field::TeachingSubjects);
    return f;
}

// Creates the account, writes the document, sends the verification mail, and then returns to the
// first page. The input checks come before setBusy(), so a refused form leaves the buttons in
// place.
QCoro::Task<> SignUpPage::SignUpPageState::signUp()
{
    toolkit::Guard guard(page_);
    if (!validate()) {
        toolkit::revealFirstError(page_);
        co_return;
    }
    // Compared after validate(), so two empty fields never count as a match.
    if (text(Field::Password) != text(Field::Confirmation)) {
        showMessage(page_, QStringLiteral("මුරපද නොගැලපේ, නැවත උත්සාහ කරන්න!"));
        co_return;
    }
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(true);
    // Taken now: the write goes ahead even if the screen closes meanwhile.
    const SignUpForm details = form();
    const QString email = details.email.trimmed();
    const QString password = text(Field::Password).trimmed();
    try {
        const cloud::UserCredential credential =
            co_await cloud::Auth::instance().createUserWithEmailAndPassword(email, password);
        // A result without a user has no uid to write a document under, so the method says so and
        // stays on the page.
        if (!credential.user) {
            if (guard)
                showMessage(page_, QStringLiteral("User creation failed. Please try again."));
        } else {
            // The document first, so a failed mail loses none of the details.
            co_await userDocument(credential.user->uid).set(emailSignUpDocument(details));
            // The mail has its own try block because the account and the document exist by now. A
            // failure here changes the message but not the outcome, and the page returns to the
            // first one either way.
            bool mailSent = false;
            QString mailFailure;
            try {
                co_await cloud::Auth::instance().sendEmailVerification();
                mailSent = true;
            } catch (const cloud::AuthException &e) {
                mailFailure = e.message();
            } catch (...) {
                mailFailure = toolkit::errorText(std::current_exception());
            }
            if (guard) {
                // Shown before the navigation below, while this page is certain to exist.
                showMessage(page_, mailSent ? QStringLiteral("ලියාපදිංචිය සාර්ථකයි. තහවුරු කිරීමේ ඊමේල් පණිවිඩයක් යවා ඇත. "
                                                             "කරුණාකර ඔබගේ ඊමේල් පණිවිඩ පෙට්ටිය හෝ ස්පෑම් පරීක්ෂා කරන්න.")
                                            : QStringLiteral("ගිණුම සාදන ලදී, නමුත් තහවුරු කිරීමේ ඊමේල් පණිවිඩය යැවිය "
                                                             "නොහැකි විය: ") +
                                                  mailFailure);
                if (auto *nav = page_->navigator())
                    nav->popUntilFirst();
            }
        }
    } catch (const cloud::AuthException &e) {
        // Errors of the account service show their own message; whatever else fails, the document
        // write included, is caught below.
        if (guard)
            showMessage(page_, QStringLiteral("Sign-up failed: ") + e.message());
    } catch (...) {
        if (guard)
            showMessage(page_, QStringLiteral("An unexpected error occurred: ") +
                                   toolkit::errorText(std::current_exception()));
    }
    // popUntilFirst() may already have closed this page, so the guard is asked again before the
    // spinner is touched.
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

// Signs in through Google and makes sure that a user document exists. The typed fields play no
// part: the document is made from the account's name, e-mail and photo, and no validation runs.
QCoro::Task<> SignUpPage::SignUpPageState::signUpWithGoogle()
{
    toolkit::Guard guard(page_);
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(true);
    const toolkit::MessageOptions red{.background = toolkit::colors::red};
    try {
        const cloud::UserCredential credential = co_await cloud::Auth::instance().signInWithGoogle();
        // Without a user nothing is written or shown, and the buttons come back.
        if (credential.user) {
            const cloud::User user = *credential.user;
            const cloud::DocumentReference ref = userDocument(user.uid);
            // Looked up first because the Google account may already have a document. The write
            // below does not merge, so it would replace everything stored there. A teacher who has
            // a document is simply taken to the first page.
            const cloud::DocumentSnapshot existing = co_await ref.get();
            if (!existing.exists) {
                co_await ref.set(
                    googleSignUpDocument(present(user.displayName), present(user.email), present(user.photoURL)));
                if (guard)
                    showMessage(page_, QStringLiteral("Google ගිණුමෙන් ලියාපදිංචිය සාර්ථකයි!"),
                                {.background = toolkit::colors::green});
            }
            if (guard) {
                if (auto *nav = page_->navigator())
                    nav->popUntilFirst();
            }
        }
    } catch (const cloud::AuthException &e) {
        if (guard)
            showMessage(page_, QStringLiteral("Google ලියාපදිංචිය අසාර්ථකයි: ") + e.message(), red);
    } catch (...) {
        if (guard)
            showMessage(page_, QStringLiteral("දෝෂයක් සිදු විය: ") + toolkit::errorText(std::current_exception()), red);
    }
    KORVANE_RETURN_IF_GONE(guard);
    setBusy(false);
}

// Runs on its own after the page is built, so a slow network does not hold up the form. A failed
// load is passed over and the glyph stays.
QCoro::Task<> SignUpPage::SignUpPageState::loadGoogleLogo()
{
    toolkit::Guard guard(page_);
    const network_image::Result logo = co_await network_image::load(*network_, QUrl(SignUpPage::googleLogoUrl()));
    KORVANE_RETURN_IF_GONE(guard);
    if (logo.ok())
        googleButton_->setIcon(QIcon(QPixmap::fromImage(logo.image)));
}

// The state is made before build() runs, and the accessors below use it unchecked.
SignUpPage::SignUpPage(QWidget *parent) : toolkit::Screen(parent), state_(std::make_unique<SignUpPageState>(this))
{
    state_->build();
}

// Defined here, where SignUpPageState is complete, because deleting it through unique_ptr needs
// the full type.
SignUpPage::~SignUpPage() = default;

QString SignUpPage::googleLogoUrl()
{
    return QStringLiteral("https://developers.google.com/identity/images/g-logo.png");
}

// The accessors hand out the page's own widgets, which remain its property and must not be kept
// longer than the page.
toolkit::TextField *SignUpPage::field(Field which) const { return state_->fields_[int(which)]; }
toolkit::DropDown *SignUpPage::genderDropDown() const { return state_->genderDropDown_; }
QPushButton *SignUpPage::dateOfBirthRow() const { return state_->dateOfBirthRow_; }
QPushButton *SignUpPage::firstAppointmentRow() const { return state_->firstAppointmentRow_; }
std::optional<QDate> SignUpPage::dateOfBirth() const { return state_->dateOfBirth_; }
std::optional<QDate> SignUpPage::firstAppointmentDate() const { return state_->firstAppointmentDate_; }
QPushButton *SignUpPage::extraDetailsButton() const { return state_->extraButton_; }
bool SignUpPage::extraDetailsShown() const { return state_->extraDetails_; }
QPushButton *SignUpPage::createAccountButton() const { return state_->createButton_; }
QPushButton *SignUpPage::googleButton() const { return state_->googleButton_; }
bool SignUpPage::busy() const { return state_->busy_; }

}  // namespace korvane
