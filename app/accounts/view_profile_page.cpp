/*
 * Fetches the signed-in user's Firestore document and shows it as a read-only scrolling column.
 * The body is always built anew from three members: loadData sets loading_, profile_ and data_,
 * and rebuild turns them into a spinner, a not-found text or the profile. Name, email, photo and
 * user name come from the typed profile_, while the other rows are looked up by key in the raw map
 * data_. There is no listener, so closing the editor runs loadData again to pick up changes.
 */
#include "accounts/view_profile_page.h"

#include "accounts/account_widgets.h"
#include "accounts/edit_profile_page.h"
#include "toolkit/elided_label.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "services/dates.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using accounts::textLabel;
using toolkit::TextRole;

namespace {

// The label and glyph are decoded as UTF-8 but the key as Latin-1, so a key has to stay within
// that range. The key serves twice: as the document field to read and as the "key" property of the
// tile.
struct Row {
    const char *label;
    const char *glyph;
    const char *key;
};

struct Section {
    const char *heading;
    QList<Row> rows;
};

const QList<Section> &sections()
{
    // Built on the first call and kept for the life of the program. A row added here appears
    // without further work, but it is formatted by valueText unless buildProfileView has a case
    // for its key, so a new timestamp field needs one there to go through dateText.
    static const QList<Section> list = {
        {"පෞද්ගලික තොරතුරු",
         {{"පරිශීලක නාමය", "\u263A", "userName"},
          {"පෞද්ගලික ලිපිනය", "\u2302", "privateAddress"},
          {"දුරකතන අංකය", "\u260E", "contactNumber"},
          {"WhatsApp අංකය", "\u2709", "whatsappNumber"},
          {"ස්ත්රී පුරුෂ භාවය", "\u26A5", "gender"},
          {"උපන් දිනය", "\u2740", "dateOfBirth"}}},
        {"වෘත්තීය තොරතුරු",
         {{"ගුරු ලියාපදිංචි අංකය", "\u2116", "teacherRegisterNumber"},
          {"වත්මන් ගුරු ශ්රේණිය/තනතුර", "\u2605", "currentGrade"},
          {"පළමු පත්වීම් දිනය", "\u25A4", "firstAppointmentDate"},
          {"පත්වීම ලද විෂය", "\u2710", "appointedSubject"}}},
        {"ඉගැන්වීම් විස්තර",
         {{"පාසල් වර්ගය", "\u2691", "schoolType_pref"},
          {"උගන්වන විෂයයන්", "\u2630", "teachingSubjects_pref"},
          {"උගන්වන ශ්රේණි", "\u2637", "teachingGrades_pref"}}},
        {"පාසල් තොරතුරු",
         {{"පාසල් නම", "\u2302", "schoolName"},
          {"පාසල් ලිපිනය", "\u2316", "schoolAddress"},
          {"පාසල් ලියාපදිංචි අංකය", "\u2709", "schoolRegNo"},
          {"පාසල් සංගණන අංකය", "\u0023", "schoolCensusNo"}}},
    };
    return list;
}

}  // namespace

ViewProfilePage::ViewProfilePage(QWidget *parent) : Screen(parent)
{
    // Read once and kept for the life of the page; it has to be set before the load below is
    // launched, because loadData takes the document path from it.
    uid_ = signedInUid();
    setTitle(QStringLiteral("මගේ තොරතුරු"));
    auto *edit = addAction(toolkit::glyphIcon(QStringLiteral("\u270E"), toolkit::colors::onAppBar),
                           QStringLiteral("\u200Dතොරතුරු සංස්කරණය කරන්න"), [this] {
                               toolkit::launch(
                                   this, [this] { return openEditor(); }, QStringLiteral("edit"));
                           });
    edit->setObjectName(QStringLiteral("editProfile"));
    // loading_ starts out true, so this first call puts up the spinner.
    rebuild();
    toolkit::launch(
        this, [this] { return loadData(); }, QStringLiteral("profile view load"));
}

QCoro::Task<> ViewProfilePage::openEditor()
{
    toolkit::Guard guard(this);
    toolkit::Navigator *nav = navigator();
    if (!nav)
        co_return;
    co_await nav->push(new EditProfilePage);
    // The page may have been destroyed while the editor was on top, and the reload uses its
    // members, so the coroutine has to stop here in that case.
    KORVANE_RETURN_IF_GONE(guard);
    // Runs whatever the editor did, since the result of the push is not looked at; closing it
    // without a change costs one more read.
    co_await loadData();
}

QString ViewProfilePage::valueText(const veyra::Value &value)
{
    if (value.isNull())
        return QStringLiteral("නැත");
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QString ViewProfilePage::genderText(const veyra::Value &value)
{
    // Empty text counts as missing here, whereas valueText shows "N/A" for it.
    const QString g = value.toString();
    if (g.isEmpty())
        return QStringLiteral("නැත");
    if (g == QLatin1String("Male"))
        return QStringLiteral("පුරුෂ");
    if (g == QLatin1String("Female"))
        return QStringLiteral("ස්ත්රී");
    if (g == QLatin1String("Other"))
        return QStringLiteral("වෙනත්");
    // A stored value outside the three known ones is shown as it stands rather than hidden.
    return g;
}

QString ViewProfilePage::dateText(const veyra::Value &value)
{
    // A date stored as anything other than a timestamp, such as plain text, is not parsed and
    // reads as missing.
    if (!cloud::Timestamp::isTimestamp(value))
        return QStringLiteral("නැත");
    return dates::format(cloud::Timestamp::fromValue(value).toDateTime(), QStringLiteral("yMMMd"));
}

void ViewProfilePage::rebuild()
{
    // Tested before profile_, so the not-found text cannot flash up during the first load, and a
    // reload covers the old profile with the spinner.
    if (loading_) {
        setBody(toolkit::centredSpinner());
        return;
    }
    if (!profile_) {
        auto *none = textLabel(QStringLiteral("Profile not found."), toolkit::colors::text);
        none->setAlignment(Qt::AlignCenter);
        setBody(none);
        return;
    }
    setBody(buildProfileView());
}

// Needs profile_ to be set, because it is dereferenced without a check; rebuild calls this after
// ruling out the empty case.
QWidget *ViewProfilePage::buildProfileView()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(4);
    auto *avatar = new accounts::AvatarCircle(50);
    avatar->setObjectName(QStringLiteral("profilePhoto"));
    avatar->setRing(toolkit::colors::primary, 3);
    avatar->showAddress(profile_->photoUrl.value_or(QString()));
    layout->addWidget(avatar, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    auto *name = toolkit::clampedLabel(profile_->fullName.value_or(QStringLiteral("N/A")), 3, TextRole::HeadlineSmall);
    name->setObjectName(QStringLiteral("fullName"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto *email =
        toolkit::clampedLabel(profile_->email.value_or(QStringLiteral("N/A")), 1, TextRole::BodyMedium, toolkit::colors::label);
    email->setObjectName(QStringLiteral("email"));
    email->setAlignment(Qt::AlignCenter);
    layout->addWidget(email);

    for (const Section &section : sections()) {
        layout->addWidget(accounts::sectionHeading(QString::fromUtf8(section.heading)));
        for (const Row &row : section.rows) {
            const QString key = QString::fromLatin1(row.key);
            QString value;
            // The user name is taken from the typed profile and wrapped in a Value again, so that
            // an unset name can pass through valueText like the other plain rows.
            if (key == QLatin1String("userName"))
                value = valueText(profile_->userName ? veyra::Value(*profile_->userName) : veyra::Value());
            else if (key == QLatin1String("gender"))
                value = genderText(data_.value(key));
            else if (key == QLatin1String("dateOfBirth") || key == QLatin1String("firstAppointmentDate"))
                value = dateText(data_.value(key));
            else
                value = valueText(data_.value(key));
            auto *tile = accounts::infoTile(QString::fromUtf8(row.glyph), toolkit::colors::secondary,
                                            QString::fromUtf8(row.label), value);
            // Keeps the field key on the tile, so that it can be identified without its Sinhala
            // label.
            tile->setProperty("key", key);
            layout->addWidget(tile);
        }
    }
    layout->addStretch(1);
    return toolkit::scrollingColumn(column, 720);
}

// Shows the spinner, reads the document, then rebuilds from the outcome. If a reload throws,
// profile_ and data_ keep their earlier contents, so the previous profile returns below the error
// message; if the first load throws, the page ends on the not-found text.
QCoro::Task<> ViewProfilePage::loadData()
{
    toolkit::Guard guard(this);
    KORVANE_RETURN_IF_GONE(guard);
    loading_ = true;
    rebuild();
    // Without a user there is nothing to request, but loading_ still has to be cleared, or the
    // spinner would stay for good.
    if (!uid_) {
        loading_ = false;
        rebuild();
        co_return;
    }
    std::exception_ptr failure;
    try {
        const cloud::DocumentSnapshot doc = co_await cloud::Firestore::instance().doc(paths::user(*uid_)).get();
        KORVANE_RETURN_IF_GONE(guard);
        if (doc.exists) {
            // Both members are set from the same snapshot with no await between them, so the typed
            // fields and the raw rows cannot come from different reads.
            profile_ = UserProfile::fromFirestore(doc);
            data_ = doc.data;
        }
    } catch (...) {
        // Kept for later so that success and failure share one ending, which clears loading_ and
        // rebuilds.
        failure = std::current_exception();
    }
    // A failed read jumps past the check inside the try block, so the page has to be checked again
    // before it is touched.
    KORVANE_RETURN_IF_GONE(guard);
    if (failure)
        toolkit::showFailure(this, QStringLiteral("Failed to load profile: "), failure);
    loading_ = false;
    rebuild();
}

}  // namespace korvane
