/*
 * Shows a teacher's published profile, and below it the active materials that teacher has posted.
 * A one-off coroutine read of the profile document ends in either an error view or the profile
 * view. The profile view builds the materials section and then opens a live query, whose snapshots
 * are filtered, sorted and drawn as tappable cards. The spinner, error, empty and list states of
 * that section replace one another through a single content slot, so the container layout has to
 * exist before the query starts.
 */
#include "accounts/user_public_profile_page.h"

#include "main/routes.h"
#include "accounts/account_widgets.h"
#include "accounts/view_profile_page.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "toolkit/guard.h"
#include "toolkit/spinner.h"
#include "main/paths.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace korvane {

using accounts::textLabel;
using toolkit::TextRole;
using veyra::Value;
using veyra::ValueMap;

namespace {

const QColor &kRed = toolkit::colors::red;
const QColor &kTeal = toolkit::colors::teal;

// A missing key, a value that isn't a string and an empty string all yield the fallback, so
// callers need only one check for "nothing to show".
QString textOf(const ValueMap &m, const char *key, const QString &fallback = {})
{
    const Value v = m.value(QString::fromLatin1(key));
    return v.isString() && !v.toString().isEmpty() ? v.toString() : fallback;
}

// Undated documents count as uploaded now, so under the newest-first sort they land ahead of those
// with past dates.
QDateTime uploadedAt(const cloud::DocumentSnapshot &doc)
{
    const Value v = doc.data.value(QStringLiteral("uploadedAt"));
    if (cloud::Timestamp::isTimestamp(v))
        return cloud::Timestamp::fromValue(v).toDateTime();
    return QDateTime::currentDateTime();
}

// The box is returned without a parent, and the layout makes it the owner of the icon, text and
// button. The caller has to place it in a body or layout that takes it over.
QWidget *centredColumn(QWidget *icon, QWidget *text, QWidget *button = nullptr)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    if (button)
        layout->addWidget(button, 0, Qt::AlignHCenter);
    return box;
}

}  // namespace

UserPublicProfilePage::UserPublicProfilePage(QString userId, QWidget *parent)
    : Screen(parent),
      userId_(std::move(userId))
{
    setTitle(QStringLiteral("Public Profile"));
    // The spinner goes in before load() is launched; set afterwards, it could cover a view that
    // load() had already put up.
    setBody(toolkit::centredSpinner());
    // The snapshot callbacks capture a bare this, so the subscription has to end with the page.
    // The lambda reads listener_ when it runs, which covers a listener assigned long after
    // construction or replaced by a retry.
    own([this] { listener_.cancel(); });
    toolkit::launch(
        this, [this] { return load(); }, QStringLiteral("public profile"));
}

// Takes the id by value because the coroutine frame must keep its own copy while the read is
// suspended. Failures are logged here and rethrown, leaving the display to load().
QCoro::Task<ValueMap> UserPublicProfilePage::loadUserProfile(QString userId)
{
    try {
        // Only what the teacher published: her private document is hers alone.
        const cloud::DocumentSnapshot pub =
            co_await cloud::Firestore::instance().doc(paths::publicUserProfile(userId)).get();
        // A missing document is turned into an exception so that it shares the path of a failed
        // read; the user then sees "Error: Profile not found".
        if (!pub.exists)
            throw std::runtime_error("Profile not found");
        co_return pub.data;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error loading profile: ") + QString::fromUtf8(e.what());
        throw;
    }
}

// Accepts both stored shapes: a list is copied entry by entry, and a string is split at commas, so
// "Maths, Science" gives "Maths" and "Science". The second key is consulted only when the first is
// absent; a first key that is present but empty still wins and gives no subjects.
QStringList UserPublicProfilePage::subjects(const ValueMap &profile)
{
    const QString key = profile.contains(QStringLiteral("teachingSubjects")) ? QStringLiteral("teachingSubjects")
                                                                             : QStringLiteral("teachingSubjects_pref");
    const Value v = profile.value(key);
    QStringList out;
    if (v.isList()) {
        for (const Value &e : v.list())
            out.append(e.toString());
    } else if (v.isString() && !v.toString().isEmpty()) {
        for (const QString &piece : v.toString().split(QLatin1Char(',')))
            out.append(piece.trimmed());
    }
    return out;
}

// Keeps only documents whose isActive is a real boolean true; a missing flag, or one of another
// type, excludes the document. The result is newest first: dates of 1 May, none and 3 May come out
// as none, 3 May, 1 May.
QList<cloud::DocumentSnapshot> UserPublicProfilePage::activeMaterials(const QList<cloud::DocumentSnapshot> &docs)
{
    // Each date is worked out once and stored beside its document, because the fallback to the
    // current time would otherwise change between comparisons during the sort.
    QList<QPair<QDateTime, cloud::DocumentSnapshot>> active;
    for (const auto &doc : docs) {
        const Value a = doc.data.value(QStringLiteral("isActive"));
        if (a.isBool() && a.toBool())
            active.append({uploadedAt(doc), doc});
    }
    // The stable sort leaves documents with equal dates in the order the query delivered them.
    std::stable_sort(active.begin(), active.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<cloud::DocumentSnapshot> out;
    for (const auto &p : active)
        out.append(p.second);
    return out;
}

// Builds the item handed to the detail screen. The uploader id comes from the caller rather than
// the document, and fields of an unexpected type fall back to defaults instead of failing.
MarketplaceItem UserPublicProfilePage::itemFromDocument(const cloud::DocumentSnapshot &doc, const QString &uploaderId)
{
    const ValueMap &m = doc.data;
    // Unlike textOf, this keeps an empty string as it is and uses the default only for a missing
    // or non-string value.
    const auto text = [&m](const char *key, const QString &def) {
        const Value v = m.value(QString::fromLatin1(key));
        return v.isString() ? v.toString() : def;
    };
    // Numbers may be stored as integers or doubles, so both are accepted. The empty optional lets
    // each caller choose between a zero and "no value".
    const auto number = [&m](const char *key) -> std::optional<double> {
        const Value v = m.value(QString::fromLatin1(key));
        if (v.isInt())
            return double(v.toInt());
        if (v.isDouble())
            return v.toDouble();
        return std::nullopt;
    };
    MarketplaceItem item;
    item.id = doc.id;
    item.title = text("title", QStringLiteral("Untitled"));
    item.description = text("description", {});
    item.category = text("category", QStringLiteral("Other"));
    item.subject = text("subject", {});
    item.grade = text("grade", {});
    item.syllabus = text("syllabus", QStringLiteral("academic"));
    item.uploaderId = uploaderId;
    item.uploaderName = text("uploaderName", QStringLiteral("Unknown"));
    item.price = number("price").value_or(0);
    item.fileUrl = text("fileUrl", {});
    if (const Value t = m.value(QStringLiteral("thumbnailUrl")); t.isString())
        item.thumbnailUrl = t.toString();
    // The conversion drops any fraction, so a stored 12.7 counts as 12.
    item.downloadCount = qint64(number("downloadCount").value_or(0));
    // Stays empty when absent, so an unrated item can be told apart from one rated 0.
    item.rating = number("rating");
    item.reviewCount = qint64(number("reviewCount").value_or(0));
    item.uploadedAt = uploadedAt(doc);
    if (const Value a = m.value(QStringLiteral("isActive")); a.isBool())
        item.isActive = a.toBool();
    for (const Value &t : m.value(QStringLiteral("tags")).list())
        item.tags.append(t.toString());
    item.screenshotUrls.clear();
    return item;
}

// Success and failure both meet at the guard check after the await. The page may have been closed
// while the read was pending, so no member may be touched before that check.
QCoro::Task<> UserPublicProfilePage::load()
{
    toolkit::Guard guard(this);
    std::optional<ValueMap> profile;
    QString error;
    try {
        profile = co_await loadUserProfile(userId_);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (profile)
        showProfile(*profile);
    else
        showError(error);
}

void UserPublicProfilePage::showError(const QString &text)
{
    auto *back = toolkit::makeButton(QStringLiteral("Go Back"));
    back->setObjectName(QStringLiteral("goBack"));
    // Pops only while this page is on top; a second click arriving after the pop would otherwise
    // close the screen beneath.
    connect(back, &QPushButton::clicked, this, [this] {
        if (auto *nav = navigator(); nav && nav->top() == this)
            nav->pop();
    });
    auto *message = textLabel(QStringLiteral("Error: ") + text, toolkit::colors::text);
    message->setObjectName(QStringLiteral("errorText"));
    message->setAlignment(Qt::AlignCenter);
    setBody(centredColumn(toolkit::glyphLabel(QStringLiteral("\u26A0"), kRed, 48), message, back));
}

// Runs once the profile has been read. The materials container is created here and put on screen
// before the query opens, since setMaterials() needs its layout.
void UserPublicProfilePage::showProfile(const ValueMap &profile)
{
    loaded_ = true;
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(6);
    auto *avatar = new accounts::AvatarCircle(50);
    avatar->setObjectName(QStringLiteral("profilePhoto"));
    avatar->setRing(toolkit::colors::primary, 3);
    avatar->showAddress(textOf(profile, "photoUrl"));
    layout->addWidget(avatar, 0, Qt::AlignHCenter);
    auto *name = textLabel(textOf(profile, "userName", QStringLiteral("Unknown")), toolkit::colors::text,
                           TextRole::TitleLarge, true);
    name->setObjectName(QStringLiteral("userName"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto *email = textLabel(textOf(profile, "email"), toolkit::colors::label);
    email->setObjectName(QStringLiteral("email"));
    email->setAlignment(Qt::AlignCenter);
    layout->addWidget(email);
    layout->addWidget(accounts::sectionHeading(QStringLiteral("ගුරු විස්තර")));

    // Counts the tiles actually added, so that the "no details" line appears only when every value
    // was empty.
    int tiles = 0;
    const auto tile = [&](const QString &glyph, const QString &label, const QString &value) {
        if (value.isEmpty())
            return;
        layout->addWidget(accounts::infoTile(glyph, toolkit::colors::primary, label, value));
        ++tiles;
    };
    tile(QStringLiteral("\u2302"), QStringLiteral("පාසල"), textOf(profile, "schoolName"));
    tile(QStringLiteral("\u2630"), QStringLiteral("දැනට උගන්වන විෂයයන්"), subjects(profile).join(QStringLiteral(", ")));
    tile(QStringLiteral("\u2605"), QStringLiteral("ගුරු ශ්රේණිය"), textOf(profile, "currentGrade"));
    tile(QStringLiteral("\u2637"), QStringLiteral("උගන්වන ශ්රේණි"), textOf(profile, "teachingGrades_pref"));
    const QString gender = textOf(profile, "gender");
    // The comparison ignores case, so "Male" gets the male sign and any other text the female one.
    // For an empty gender the glyph doesn't matter, because the empty value makes tile() skip the
    // row.
    tile(gender.toLower() == QLatin1String("male") ? QStringLiteral("\u2642") : QStringLiteral("\u2640"),
         QStringLiteral("ස්ත්රී පුරුෂ භාවය"), gender.isEmpty() ? QString() : ViewProfilePage::genderText(gender));
    if (tiles == 0) {
        auto *none = textLabel(QStringLiteral("අමතර විස්තර නොමැත"), toolkit::colors::label);
        none->setObjectName(QStringLiteral("noDetails"));
        QFont f = none->font();
        f.setItalic(true);
        none->setFont(f);
        layout->addWidget(none);
    }
    layout->addWidget(accounts::divider());
    layout->addWidget(accounts::sectionHeading(QStringLiteral("Posted Materials")));
    auto *materials = new QWidget;
    materials->setObjectName(QStringLiteral("materials"));
    materials_ = new QVBoxLayout(materials);
    materials_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(materials);
    layout->addStretch(1);
    setBody(toolkit::scrollingColumn(column, 800));
    subscribeMaterials();
}

// Swaps the section's single content widget. The old one is hidden at once but deleted later,
// because it may hold the Retry button whose click is still being handled; deleting it immediately
// would destroy the sender inside its own signal.
void UserPublicProfilePage::setMaterials(QWidget *content)
{
    if (materialsContent_) {
        materialsContent_->hide();
        materialsContent_->deleteLater();
    }
    materialsContent_ = content;
    materials_->addWidget(content);
}

void UserPublicProfilePage::subscribeMaterials()
{
    // Shown before subscribing, so that the first snapshot or error replaces the spinner and not
    // the reverse.
    setMaterials(toolkit::centredSpinner());
    // The query filters by uploader only. The limit of 50 therefore counts inactive documents too,
    // and the active filter and date order are applied to what arrives, in activeMaterials().
    listener_ = cloud::Firestore::instance()
                    .collection(QStringLiteral("marketplace_items"))
                    .where(QStringLiteral("uploaderId"), QStringLiteral("=="), userId_)
                    .limit(50)
                    .snapshots([this](const cloud::QuerySnapshot &s) { showMaterials(s.docs); },
                               [this](const cloud::FirestoreException &e) {
                                   qDebug().noquote() << QStringLiteral("DEBUG: Error loading materials: ") +
                                                             QString::fromUtf8(e.what());
                                   showMaterialsError();
                               });
}

// The old subscription is cancelled before listener_ is overwritten, so two sets of callbacks
// never compete for the same section.
void UserPublicProfilePage::retryMaterials()
{
    listener_.cancel();
    subscribeMaterials();
}

void UserPublicProfilePage::showMaterialsError()
{
    auto *retry = toolkit::makeButton(QStringLiteral("Retry"));
    retry->setObjectName(QStringLiteral("retryMaterials"));
    connect(retry, &QPushButton::clicked, this, [this] { retryMaterials(); });
    setMaterials(centredColumn(toolkit::glyphLabel(QStringLiteral("\u26A0"), kRed, 40),
                               textLabel(QStringLiteral("Error loading materials"), toolkit::colors::text), retry));
}

// Called for every snapshot, and rebuilds the whole list each time instead of patching single
// cards.
void UserPublicProfilePage::showMaterials(const QList<cloud::DocumentSnapshot> &docs)
{
    const QList<cloud::DocumentSnapshot> active = activeMaterials(docs);
    if (active.isEmpty()) {
        auto *none = textLabel(QStringLiteral("No materials posted yet"), toolkit::colors::label);
        none->setObjectName(QStringLiteral("noMaterials"));
        setMaterials(
            centredColumn(toolkit::glyphLabel(QStringLiteral("\U0001F4C1"), toolkit::colors::label, 40), none));
        return;
    }
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &doc : active) {
        const ValueMap &m = doc.data;
        auto *card = new toolkit::Card;
        card->setObjectName(QStringLiteral("materialCard"));
        auto *row = new accounts::TapRow;
        auto *h = new QHBoxLayout(row);
        auto *icon = toolkit::glyphLabel(QStringLiteral("\U0001F4C4"), toolkit::colors::primary, 22);
        icon->setFixedSize(44, 44);
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(toolkit::withPalette(QStringLiteral("background: @blue100; border-radius: 8px;")));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        auto *title =
            textLabel(textOf(m, "title", QStringLiteral("Untitled")), toolkit::colors::text, TextRole::BodyLarge, true);
        title->setObjectName(QStringLiteral("materialTitle"));
        // Caps the title at about two lines: with a line spacing of 20 pixels the limit is 44.
        title->setMaximumHeight(2 * title->fontMetrics().lineSpacing() + 4);
        texts->addWidget(title);
        const QString line = textOf(m, "category", QStringLiteral("Other")) + QStringLiteral(" • ") +
                             textOf(m, "subject") + QStringLiteral(" • ") + textOf(m, "grade");
        auto *meta = toolkit::plainLabel(line);
        meta->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
        meta->setMinimumWidth(0);
        // The text is cut to 520 pixels with an ellipsis at the end, measured after the style is
        // set so that the label's own font metrics apply.
        meta->setText(meta->fontMetrics().elidedText(line, Qt::ElideRight, 520));
        texts->addWidget(meta);
        // The stretch gives the text column all the spare width, which pushes the price to the
        // right edge.
        h->addLayout(texts, 1);
        const Value price = m.value(QStringLiteral("price"));
        // A price that is neither integer nor double counts as 0. The label rounds to whole
        // rupees, so 149.5 shows as "Rs 150", while the item passed on keeps the exact amount.
        const double amount = price.isInt() ? double(price.toInt()) : price.isDouble() ? price.toDouble() : 0.0;
        auto *priceLabel = textLabel(QStringLiteral("Rs ") + QString::number(qint64(std::llround(amount))), kTeal,
                                     TextRole::BodyLarge, true);
        priceLabel->setObjectName(QStringLiteral("price"));
        priceLabel->setWordWrap(false);
        h->addWidget(priceLabel);
        const MarketplaceItem item = itemFromDocument(doc, userId_);
        // The item is captured by value because the tap comes long after this loop and its
        // document list are gone.
        row->onTap = [this, item] { routes::show(this, routes::kMaterialDetail, {{QStringLiteral("item"), item}}); };
        card->content()->addWidget(row);
        layout->addWidget(card);
    }
    setMaterials(list);
}

}  // namespace korvane
