/*
 * Lets the signed-in user edit their user document and choose whether a public profile document
 * exists beside it. The constructor builds the form and starts loadCurrentUserData(), whose result
 * fill() spreads over widgets and members. saveProfile() validates, uploads a newly picked photo,
 * writes what collect() gathers and then leaves the page. loading_ and loadFailed_ decide through
 * refresh() what is visible and whether saving is possible. The work runs in coroutines that hold
 * a guard, since the page can be closed during any wait.
 */
#include "accounts/edit_profile_page.h"

#include "main/routes.h"
#include "accounts/account_widgets.h"
#include "accounts/profile_data.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "services/dates.h"
#include "plugins/file_selection_client.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QDateTime>
#include <QImage>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using accounts::divider;
using accounts::sectionHeading;
using toolkit::TextField;

namespace {

// Must not be empty: listRow() creates the subtitle label only for a non-empty text, and
// updateDateRows() later writes into that label.
const QString kNotSet = QStringLiteral("සැකසී නැත");

QString errorText(std::exception_ptr error) { return toolkit::errorText(error); }

// The text keys of the form, in the order of the user document's table.
struct FieldSpec {
    const char *key;
    const char *label;
    bool phone = false;
};

}  // namespace

// The user id is read once and kept for the life of the page. The form and the action widgets must
// all exist before refresh() is called, because it uses them without null checks.
EditProfilePage::EditProfilePage(QWidget *parent) : Screen(parent), uid_(signedInUid())
{
    setTitle(QStringLiteral("ඔබේ ගිණුම සංස්කරණය කරන්න"));
    stack_ = new QStackedWidget;
    QWidget *wait = toolkit::centredSpinner();
    wait->findChild<toolkit::Spinner *>()->setAccessibleName(QStringLiteral("ගිණුම පූරණය වෙමින් පවතී..."));
    // The spinner has to be added before the form: refresh() selects the pages by index, 0 for
    // this one and 1 for the form that buildForm() adds.
    stack_->addWidget(wait);
    buildForm();
    setBody(stack_);

    retry_ = addAction(toolkit::glyphIcon(QStringLiteral("\u21BB"), toolkit::colors::onAppBar),
                       QStringLiteral("නැවත උත්සාහ කරන්න"), [this] {
                           toolkit::launch(
                               this, [this] { return loadCurrentUserData(); }, QStringLiteral("profile load"));
                       });
    retry_->setObjectName(QStringLiteral("retryLoad"));
    spinner_ = new toolkit::Spinner(24);
    spinner_->setObjectName(QStringLiteral("saveSpinner"));
    spinner_->setFixedSize(24, 24);
    addActionWidget(spinner_);
    save_ = addAction(toolkit::glyphIcon(QStringLiteral("\u2714"), toolkit::colors::onAppBar),
                      QStringLiteral(" ගිණුම සුරකින්න"), [this] {
                          toolkit::launch(
                              this, [this] { return saveProfile(); }, QStringLiteral("profile save"));
                      });
    save_->setObjectName(QStringLiteral("saveProfile"));
    refresh();

    if (!uid_) {
        // Delayed until the event loop runs, so the message does not come from inside the
        // constructor, before the page can have been opened. With this as the context object, the
        // timer call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!isOpen())
                return;
            toolkit::showMessage(this, QStringLiteral("Error: User not found."));
            loading_ = false;
            refresh();
        });
        return;
    }
    toolkit::launch(
        this, [this] { return loadCurrentUserData(); }, QStringLiteral("profile load"));
}

// Creates the form from top to bottom; the order of the calls is the order on screen. Text fields
// are registered in fields_ under their key, while the drop-downs, dates and grades box have
// members of their own.
void EditProfilePage::buildForm()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    // The photo with its edit button at the lower right.
    auto *photo = new QWidget;
    photo->setFixedSize(100, 100);
    avatar_ = new accounts::AvatarCircle(50, photo);
    avatar_->setObjectName(QStringLiteral("profilePhoto"));
    auto *edit = new QToolButton(photo);
    edit->setObjectName(QStringLiteral("pickPhoto"));
    edit->setIcon(toolkit::glyphIcon(QStringLiteral("\u270E"), toolkit::colors::white));
    edit->setIconSize(QSize(16, 16));
    edit->setFixedSize(32, 32);
    edit->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 16px; padding: 0; }")
                            .arg(toolkit::colors::primary.name()));
    // The button is 32 wide in a square of 100, and 68 + 32 = 100, so it sits flush in the lower
    // right corner. A different photo or button size needs a new position.
    edit->move(68, 68);
    connect(edit, &QToolButton::clicked, this, [this] {
        toolkit::launch(
            this, [this] { return pickImage(); }, QStringLiteral("photo pick"));
    });
    layout->addWidget(photo, 0, Qt::AlignHCenter);

    publishRow_ =
        new accounts::SwitchRow(QStringLiteral("මගේ ගිණුම ගුරුවර ප්රජාවේ පෙන්වන්න"),
                                QStringLiteral("නම, පරිශීලක නාමය, විද්යුත් තැපැල් ලිපිනය සහ ඡායාරූපය ප්රජාවට ප්රකාශ කරන්න"));
    publishRow_->setObjectName(QStringLiteral("publishRow"));
    // Flipping the switch writes to the database right away; it does not wait for the save button.
    connect(publishRow_, &accounts::SwitchRow::switched, this, [this](bool on) {
        toolkit::launch(
            this, [this, on] { return togglePublicProfile(on); }, QStringLiteral("publish"));
    });
    layout->addWidget(publishRow_);

    // The key is both the object name and the name by which field() finds the widget, so it must
    // be spelled the same in fill(), collect() and validate(). The phone flag only suggests a dial
    // keyboard and does not check what is typed.
    auto addField = [&](const char *key, const QString &label, bool phone = false) {
        auto *f = new TextField(label);
        f->setObjectName(QString::fromLatin1(key));
        if (phone)
            f->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        fields_.append({QString::fromLatin1(key), f});
        layout->addWidget(f);
        return f;
    };
    // The birth flag is captured by the handler and tells pickDate() which of the two dates to
    // change. The row starts with kNotSet until updateDateRows() writes the date.
    auto dateRow = [&](const QString &title, const char *name, bool birth) {
        auto *row = accounts::listRow(title, kNotSet, nullptr,
                                      toolkit::glyphLabel(QStringLiteral("\u25A4"), toolkit::colors::label, 22));
        row->setObjectName(QString::fromLatin1(name));
        row->onTap = [this, birth] {
            toolkit::launch(
                this, [this, birth] { return pickDate(birth); }, QStringLiteral("date pick"));
        };
        layout->addWidget(row);
        return row;
    };

    layout->addWidget(sectionHeading(QStringLiteral("පෞද්ගලික තොරතුරු")));
    addField("fullName", QStringLiteral("සම්පූර්ණ නම*"));
    addField("userName", QStringLiteral("පරිශීලක නාමය*"));
    addField("privateAddress", QStringLiteral("පෞද්ගලික ලිපිනය"));
    addField("contactNumber", QStringLiteral("දුරකතන අංකය"), true);
    addField("whatsappNumber", QStringLiteral("WhatsApp අංකය"), true);
    gender_ = new toolkit::DropDown;
    gender_->setObjectName(QStringLiteral("gender"));
    // The first text of an item is the value that gets stored and the second is the label shown,
    // so changing a label does not affect saved documents, but changing a value would.
    gender_->setItems({{QStringLiteral("Male"), QStringLiteral("පුරුෂ")},
                       {QStringLiteral("Female"), QStringLiteral("ස්ත්රී")},
                       {QStringLiteral("Other"), QStringLiteral("වෙනත්")}});
    // The choice is mirrored into a member because collect() reads that and not the drop-down. A
    // null value means that nothing is chosen.
    connect(gender_, &toolkit::DropDown::chosen, this,
            [this](const veyra::Value &v) { chosenGender_ = v.isNull() ? std::nullopt : std::optional(v.toString()); });
    layout->addWidget(new toolkit::FieldBox(QStringLiteral("ස්ත්රී පුරුෂ භාවය"), gender_));
    birthRow_ = dateRow(QStringLiteral("උපන් දිනය\u200D"), "dateOfBirthRow", true);

    layout->addWidget(divider());
    layout->addWidget(sectionHeading(QStringLiteral("වෘත්තීය තොරතුරු")));
    addField("teacherRegisterNumber", QStringLiteral("ගුරු ලියාපදිංචි අංකය"));
    addField("currentGrade", QStringLiteral("වත්මන් ශ්රේණිය/තනතුර"));
    appointmentRow_ = dateRow(QStringLiteral("පළමු පත්කිරීමේ දිනය"), "firstAppointmentRow", false);
    addField("appointedSubject", QStringLiteral("පත්කිරීම් විෂය"));

    layout->addWidget(divider());
    layout->addWidget(sectionHeading(QStringLiteral("ඉගැන්වීම් විස්තර")));
    schoolType_ = new toolkit::DropDown;
    schoolType_->setObjectName(QStringLiteral("schoolType"));
    QList<toolkit::DropDownItem> types;
    for (const QString &t : accounts::schoolTypes())
        types.append({t, t});
    schoolType_->setItems(types);
    connect(schoolType_, &toolkit::DropDown::chosen, this, [this](const veyra::Value &v) {
        schoolTypeChoice_ = v.isNull() ? std::nullopt : std::optional(v.toString());
    });
    layout->addWidget(new toolkit::FieldBox(QStringLiteral("පාසල් වර්ගය"), schoolType_));
    addField("teachingSubjects_pref", QStringLiteral("ඉගැන්වීම් විෂය"))
        ->setHint(QStringLiteral("e.g., Sociology, Pali, History"));
    grades_ = new QPlainTextEdit;
    grades_->setObjectName(QStringLiteral("teachingGrades_pref"));
    // Tab moves on to the next field instead of inserting a tab character, which keeps the form
    // usable from the keyboard.
    grades_->setTabChangesFocus(true);
    // Room for two lines of text plus 12 pixels: with a line spacing of 18 the box is 2 * 18 + 12
    // = 48 high.
    grades_->setFixedHeight(2 * grades_->fontMetrics().lineSpacing() + 12);
    auto *gradesBox = new toolkit::FieldBox(QStringLiteral("ඉගැන්වීම් ශ්රේණි (විෂය අනුව)"), grades_);
    gradesBox->setHint(QStringLiteral("e.g., Sociology (12, 13), Pali (Praramba)"));
    layout->addWidget(gradesBox);

    layout->addWidget(divider());
    layout->addWidget(sectionHeading(QStringLiteral("පාසල් තොරතුරු")));
    addField("schoolName", QStringLiteral("පාසල් නම"));
    addField("schoolAddress", QStringLiteral("පාසල් ලිපිනය"));
    addField("schoolRegNo", QStringLiteral("පාසල් ලියාපදිංචි අංකය"));
    addField("schoolCensusNo", QStringLiteral("පාසල් සංගණන අංකය"));
    layout->addSpacing(80);
    layout->addStretch(1);
    stack_->addWidget(toolkit::scrollingColumn(column, 720));
}

// Returns null for an unknown key. The callers on this page use the result unchecked, so they may
// only ask for keys that buildForm() has added.
TextField *EditProfilePage::field(const QString &key) const
{
    for (const auto &[k, f] : fields_)
        if (k == key)
            return f;
    return nullptr;
}

void EditProfilePage::refresh()
{
    // The spinner page appears only while loading with an empty name field, as on a first load. A
    // save also sets loading_, but validate() has made sure of a name by then, so the form stays
    // in view and only the small spinner in the bar shows the work.
    const bool showForm = !loading_ || !field(QStringLiteral("fullName"))->text().isEmpty();
    stack_->setCurrentIndex(showForm ? 1 : 0);
    retry_->setVisible(loadFailed_ && !loading_);
    spinner_->setVisible(loading_);
    save_->setVisible(!loading_);
    // After a failed load a save would overwrite stored texts with empty ones.
    save_->setEnabled(!loadFailed_);
    updateDateRows();
}

void EditProfilePage::updateDateRows()
{
    const auto show = [](accounts::TapRow *row, const std::optional<QDate> &date) {
        // The label is found by the object name that listRow() gives it.
        if (auto *sub = row->findChild<QLabel *>(QStringLiteral("rowSubtitle")))
            sub->setText(date ? dates::format(*date, QStringLiteral("yMMMd")) : kNotSet);
    };
    show(birthRow_, dateOfBirth_);
    show(appointmentRow_, firstAppointment_);
}

// Replaces everything on the form with the loaded values, including text typed meanwhile. The
// members behind the drop-downs and date rows are set here too, as collect() reads them and not
// the widgets. The date rows still show the old text until the refresh() at the end of the load.
void EditProfilePage::fill(const ProfileForm &form)
{
    const TeacherDetails &d = form.details;
    const QList<QPair<const char *, QString>> texts = {{"fullName", d.fullName},
                                                       {"userName", d.userName},
                                                       {"privateAddress", d.privateAddress},
                                                       {"contactNumber", d.contactNumber},
                                                       {"whatsappNumber", d.whatsappNumber},
                                                       {"teacherRegisterNumber", d.teacherRegisterNumber},
                                                       {"currentGrade", d.currentGrade},
                                                       {"appointedSubject", d.appointedSubject},
                                                       {"schoolName", d.schoolName},
                                                       {"schoolAddress", d.schoolAddress},
                                                       {"schoolRegNo", d.schoolRegNo},
                                                       {"schoolCensusNo", d.schoolCensusNo},
                                                       {"teachingSubjects_pref", form.teachingSubjectsPref}};
    for (const auto &[key, value] : texts)
        field(QString::fromLatin1(key))->setText(value);
    grades_->setPlainText(form.teachingGradesPref);
    chosenGender_ = d.gender;
    gender_->setValue(d.gender ? veyra::Value(*d.gender) : veyra::Value());
    schoolTypeChoice_ = form.schoolTypePref;
    schoolType_->setValue(form.schoolTypePref ? veyra::Value(*form.schoolTypePref) : veyra::Value());
    dateOfBirth_ = d.dateOfBirth;
    firstAppointment_ = d.firstAppointmentDate;
    photoUrl_ = form.photoUrl;
    // A photo the user has picked but not yet saved stays on show. photoUrl_ still takes the
    // loaded address, and a save replaces it after the upload.
    if (!picked_)
        avatar_->showAddress(photoUrl_.value_or(QString()));
}

// The counterpart of fill(): a value added to one must be added to the other, or it is lost
// between loading and saving. Texts are passed on as typed. The photo is the address in photoUrl_,
// so a picked image has to be uploaded before this is called.
ProfileForm EditProfilePage::collect() const
{
    const auto text = [this](const char *key) { return field(QString::fromLatin1(key))->text(); };
    ProfileForm form;
    TeacherDetails &d = form.details;
    d.fullName = text("fullName");
    d.userName = text("userName");
    d.privateAddress = text("privateAddress");
    d.contactNumber = text("contactNumber");
    d.whatsappNumber = text("whatsappNumber");
    d.gender = chosenGender_;
    d.dateOfBirth = dateOfBirth_;
    d.teacherRegisterNumber = text("teacherRegisterNumber");
    d.currentGrade = text("currentGrade");
    d.firstAppointmentDate = firstAppointment_;
    d.appointedSubject = text("appointedSubject");
    d.schoolName = text("schoolName");
    d.schoolAddress = text("schoolAddress");
    d.schoolRegNo = text("schoolRegNo");
    d.schoolCensusNo = text("schoolCensusNo");
    form.teachingSubjectsPref = text("teachingSubjects_pref");
    form.teachingGradesPref = grades_->toPlainText();
    form.schoolTypePref = schoolTypeChoice_;
    form.photoUrl = photoUrl_;
    return form;
}

bool EditProfilePage::validate()
{
    const auto check = [this](const char *key, const QString &message) {
        TextField *f = field(QString::fromLatin1(key));
        const bool ok = !f->text().isEmpty();
        f->setErrorText(ok ? QString() : message);
        return ok;
    };
    // Both checks run before the results are combined. Joined directly with &&, an empty full name
    // would skip the second check and leave its message out of date.
    const bool name = check("fullName", QStringLiteral("කරුණාකර ඔබේ සම්පූර්ණ නම ඇතුළත් කරන්න"));
    const bool user = check("userName", QStringLiteral("කරුණාකර පරිශීලක නාමය ඇතුළත් කරන්න"));
    return name && user;
}

void EditProfilePage::setDateOfBirth(std::optional<QDate> date)
{
    dateOfBirth_ = date;
    updateDateRows();
}

void EditProfilePage::setFirstAppointmentDate(std::optional<QDate> date)
{
    firstAppointment_ = date;
    updateDateRows();
}

QCoro::Task<> EditProfilePage::pickDate(bool birth)
{
    toolkit::Guard guard(this);
    toolkit::DatePickerOptions options;
    // Birth dates start in 1950 and appointments in 1970; both end today. The picker opens on the
    // date already set, or on today if there is none.
    options.first = birth ? QDate(1950, 1, 1) : QDate(1970, 1, 1);
    options.last = QDate::currentDate();
    options.initial = (birth ? dateOfBirth_ : firstAppointment_).value_or(QDate::currentDate());
    const auto chosen = co_await toolkit::pickDate(this, options);
    KORVANE_RETURN_IF_GONE(guard);
    // Closing the picker without a choice keeps the earlier date.
    if (!chosen)
        co_return;
    if (birth)
        setDateOfBirth(*chosen);
    else
        setFirstAppointmentDate(*chosen);
}

// Reads the user document and then the public profile. Only a failure of the first counts as a
// failed load, which blocks saving and offers a retry; a failure of the second is just logged. The
// retry button starts the same method again.
QCoro::Task<> EditProfilePage::loadCurrentUserData()
{
    toolkit::Guard guard(this);
    loading_ = true;
    refresh();
    if (!uid_) {
        loading_ = false;
        refresh();
        co_return;
    }
    const QString uid = *uid_;
    qDebug().noquote() << QStringLiteral("පරිශීලක දත්ත පූරණය කිරීම සඳහා පරිශීලක හැඳුනුම්පත: ") + uid;
    std::exception_ptr failure;
    try {
        const cloud::DocumentSnapshot doc = co_await cloud::Firestore::instance().doc(paths::user(uid)).get();
        KORVANE_RETURN_IF_GONE(guard);
        const auto account = cloud::Auth::instance().currentUser();
        if (!doc.exists) {
            qDebug().noquote() << "User document does not exist. Pre-filling from Auth...";
            const ProfileForm form = accounts::profileFormFromAccount(account);
            const auto name = form.details.fullName;
            // Without a document there are only the account's details to offer. Empty ones are
            // skipped, so they do not wipe what the user may have typed already.
            if (!name.isEmpty())
                field(QStringLiteral("fullName"))->setText(name);
            if (form.photoUrl) {
                photoUrl_ = form.photoUrl;
                if (!picked_)
                    avatar_->showAddress(*photoUrl_);
            }
            if (!form.details.contactNumber.isEmpty())
                field(QStringLiteral("contactNumber"))->setText(form.details.contactNumber);
            // No document means no stored photo, so a later save has no previous address to hand
            // over for removal.
            storedPhotoUrl_.clear();
        } else {
            qDebug().noquote() << "User document found. Populating fields...";
            const ProfileForm form = accounts::profileFormFromDocument(doc, account);
            fill(form);
            // Taken from the document itself, because saveProfile() passes this address on as the
            // photo being replaced.
            storedPhotoUrl_ = doc.data.value(QStringLiteral("photoUrl")).toString();
            qDebug().noquote() << QStringLiteral("Loaded Teaching Info - Subjects: ") + form.teachingSubjectsPref +
                                      QStringLiteral(", Grades: ") + form.teachingGradesPref +
                                      QStringLiteral(", Type: ") + form.schoolTypePref.value_or(QStringLiteral("null"));
        }
        loadFailed_ = false;
    } catch (...) {
        failure = std::current_exception();
    }
    // The check inside the try block is skipped when the read throws, so the page has to be
    // checked again here before its members are used.
    KORVANE_RETURN_IF_GONE(guard);
    if (!failure) {
        try {
            const cloud::DocumentSnapshot pub =
                co_await cloud::Firestore::instance().doc(paths::publicUserProfile(uid)).get();
            KORVANE_RETURN_IF_GONE(guard);
            // The published state is not stored as a flag: the page counts as published exactly
            // when the public document exists.
            publish_ = pub.exists;
            publishRow_->setOn(publish_);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Failed to read public_user_profiles: ") + QString::fromUtf8(e.what());
        }
        KORVANE_RETURN_IF_GONE(guard);
    } else {
        loadFailed_ = true;
        qDebug().noquote() << QStringLiteral("Error loading profile data: ") + errorText(failure);
        toolkit::showFailure(this, QStringLiteral("Failed to load profile: "), failure);
    }
    qDebug().noquote() << "Finished loading data, setting isLoading=false.";
    // Reset only after both reads, so the save button stays hidden until publish_ is known;
    // saveProfile() uses it to decide whether to update the public profile.
    loading_ = false;
    refresh();
}

// Only remembers the picture and previews it; the upload waits for saveProfile(). Leaving without
// saving therefore uploads nothing.
QCoro::Task<> EditProfilePage::pickImage()
{
    toolkit::Guard guard(this);
    const auto file = co_await plugins::pickImage();
    KORVANE_RETURN_IF_GONE(guard);
    if (!file)
        co_return;
    // A file that arrives without content becomes an empty array. It skips the decoding, leaves
    // image false and gets the same message as a file that is not an image.
    const QByteArray bytes = file->bytes.value_or(QByteArray());
    bool image = false;
    if (!bytes.isEmpty()) {
        image = co_await accounts::decodesAsImage(bytes);
        KORVANE_RETURN_IF_GONE(guard);
    }
    if (!image) {
        toolkit::showMessage(this, QStringLiteral("The chosen file is not an image."));
        co_return;
    }
    // While picked_ is set, a reload does not replace the preview, and the next save uploads these
    // bytes.
    picked_ = Picked{file->path, bytes};
    avatar_->setImage(QImage::fromData(bytes));
}

// Shows the new state at once and takes it back if the database refuses. For example, when
// switching on fails, publish_ returns to false and the switch moves back to off.
QCoro::Task<> EditProfilePage::togglePublicProfile(bool on)
{
    toolkit::Guard guard(this);
    publish_ = on;
    publishRow_->setOn(on);
    std::exception_ptr failure;
    try {
        if (on)
            co_await publishPublicProfile();
        else
            co_await unpublishPublicProfile();
    } catch (...) {
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure) {
        publish_ = !on;
        // setOn() does not emit switched, so undoing the change does not start a second write in
        // the opposite direction.
        publishRow_->setOn(publish_);
        toolkit::showFailure(this, QStringLiteral("අසමත් විය: "), failure);
        co_return;
    }
    toolkit::showMessage(this,
                         on ? QStringLiteral("ඔබේ ගිණුම ප්රජාවට ප්රකාශිතයි") : QStringLiteral("ඔබේ ගිණුම ප්රජාවෙන් ඉවත් කරන ලදි"));
}

QCoro::Task<> EditProfilePage::publishPublicProfile()
{
    if (!uid_)
        co_return;
    const auto user = cloud::Auth::instance().currentUser();
    std::optional<QString> email;
    // A null address is left as nullopt, so the document builder can tell a missing email from an
    // empty one.
    if (user && !user->email.isNull())
        email = user->email;
    // Uses the names now in the form, saved or not, but the photo from photoUrl_. A picture that
    // is picked and not yet uploaded is not part of it.
    const veyra::ValueMap data = publicProfileDocument(field(QStringLiteral("fullName"))->text(),
                                                       field(QStringLiteral("userName"))->text(), email, photoUrl_);
    // Merging keeps fields of an existing public document that are not in data, and creates the
    // document if there is none.
    co_await cloud::Firestore::instance().doc(paths::publicUserProfile(*uid_)).set(data, cloud::SetOptions::merge());
}

QCoro::Task<> EditProfilePage::unpublishPublicProfile()
{
    if (!uid_)
        co_return;
    // The document is removed as a whole, since its mere existence is what marks the profile as
    // published on the next load.
    co_await cloud::Firestore::instance().doc(paths::publicUserProfile(*uid_)).remove();
}

// Runs in a fixed order: validate, upload the photo, write the user document, remove the replaced
// photo, update the public profile, leave the page. An error in the upload or the write skips the
// remaining steps and keeps the user on the form.
QCoro::Task<> EditProfilePage::saveProfile()
{
    toolkit::Guard guard(this);
    // refresh() disables the button in this state too; this check covers other ways into the
    // method.
    if (loadFailed_)
        co_return;
    if (!validate()) {
        toolkit::revealFirstError(this);
        qDebug().noquote() << "පෝරමය වලංගු නොවේ.";
        co_return;
    }
    if (!uid_) {
        qDebug().noquote() << "ගිණුම් අංකය හිස්වීම නිසා සුරැකීම අසමත් විය.";
        co_return;
    }
    const QString uid = *uid_;
    // refresh() hides the save button while loading_ is set, so a second tap cannot start another
    // save in parallel.
    loading_ = true;
    refresh();
    qDebug().noquote() << "ගිණුම සුරැකීම ආරම්භ වෙයි...";
    std::exception_ptr failure;
    bool done = false;
    try {
        if (picked_) {
            const QByteArray bytes = picked_->bytes;
            const QString url = co_await accounts::uploadProfilePhoto(uid, bytes, QDateTime::currentMSecsSinceEpoch());
            KORVANE_RETURN_IF_GONE(guard);
            qDebug().noquote() << QStringLiteral("DEBUG: Upload complete. URL: ") + url;
            qDebug().noquote() << QStringLiteral("DEBUG: Will save photoUrl to Firestore: ") + url;
            qDebug().noquote() << QStringLiteral("Upload complete. URL: ") + url;
            // The address is kept and picked_ cleared as soon as the upload is done. If writing
            // the document then fails, the next attempt reuses the uploaded photo and does not
            // send it again.
            photoUrl_ = url;
            picked_.reset();
        }
        // collect() has to run after the upload, because it takes the photo address from
        // photoUrl_.
        const veyra::ValueMap data = profileSaveDocument(collect());
        qDebug().noquote() << "Data to save: " << data.keys();
        // Merging leaves fields alone that this form does not write.
        co_await cloud::Firestore::instance().doc(paths::user(uid)).set(data, cloud::SetOptions::merge());
        qDebug().noquote() << "Profile save successful.";
        // The replaced photo goes only once the document names the new one.
        const QString previous = storedPhotoUrl_;
        // With photo A stored and B just uploaded, previous is A and current is B, and
        // storedPhotoUrl_ moves on to B so that a later save compares against the right one.
        // previous must be copied before that update. Without any photo address nothing is
        // removed.
        const QString current = photoUrl_.value_or(QString());
        if (photoUrl_)
            storedPhotoUrl_ = current;
        if (photoUrl_)
            co_await accounts::removeReplacedPhoto(uid, previous, current);
        if (publish_) {
            try {
                co_await publishPublicProfile();
            } catch (const std::exception &e) {
                qDebug().noquote() << QStringLiteral("Warning: failed to update public profile: ") +
                                          QString::fromUtf8(e.what());
            }
        }
        done = true;
    } catch (...) {
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure) {
        qDebug().noquote() << QStringLiteral("Error saving profile: ") + errorText(failure);
        toolkit::showFailure(this, QStringLiteral("Failed to save profile: "), failure);
    }
    // Reset after success and failure alike, so the save button returns and the user can try
    // again.
    loading_ = false;
    refresh();
    if (!done)
        co_return;
    toolkit::showMessage(this, QStringLiteral("Profile saved successfully!"));
    toolkit::Navigator *nav = navigator();
    // Popping is right only if this page is on top and has a screen beneath it; with another
    // screen on top, pop() would close that one. Otherwise the home route takes this page's place.
    if (nav && nav->canPop() && nav->top() == this)
        nav->pop();
    else
        routes::replace(this, routes::kHome);
}

}  // namespace korvane
