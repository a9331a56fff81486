/*
 * Builds a scrolling page of fixed app texts, the maker's contact details and links to help and
 * legal pages. MakerDetails is read from the deployment settings, or passed in by the caller, and
 * kept in maker_ for the life of the page. build() turns it into cards whose rows carry a tap
 * handler. Contact rows hold a finished address and go straight to launchUrl(); legal rows hold a
 * title, which openLink() first resolves against the maker's host. Both paths end in launchUrl(),
 * which reports a failure on the page.
 */
#include "accounts/about_app_page.h"

#include "accounts/account_widgets.h"
#include "services/assets.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "deployment/deployment_settings.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "plugins/url_launcher_client.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace korvane {

using accounts::textLabel;
using toolkit::TextRole;

MakerDetails MakerDetails::fromSettings()
{
    const DeploymentSettings &s = deploymentSettings();
    MakerDetails m;
    m.addressLines = s.extraStringList(QStringLiteral("makerAddressLines"));
    m.postalCode = s.extraString(QStringLiteral("makerPostalCode"));
    m.phones = s.extraStringList(QStringLiteral("makerPhones"));
    m.emails = s.extraStringList(QStringLiteral("makerEmails"));
    m.webSite = s.extraString(QStringLiteral("makerWebSite"));
    m.webHost = s.extraString(QStringLiteral("makerWebHost"));
    return m;
}

AboutAppPage::AboutAppPage(QWidget *parent) : AboutAppPage(MakerDetails::fromSettings(), parent) {}

// maker_ has to be filled before build() runs, because build() reads it once to create the rows.
// Later changes to maker_ would not reach the address, phone, email and website rows, while
// openLink() reads the host at the time of the tap.
AboutAppPage::AboutAppPage(MakerDetails maker, QWidget *parent) : Screen(parent), maker_(std::move(maker))
{
    setTitle(QStringLiteral("About ZVK"));
    build();
}

QString AboutAppPage::telUrl(const QString &number)
{
    QString digits = number;
    // Only whitespace is dropped, so a plus sign or dashes stay in the address. For example "077
    // 123 4567" becomes "tel:0771234567", while the row itself still shows the number with its
    // spaces.
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    return QStringLiteral("tel:") + digits;
}

// Puts all recipients into one address, separated by ", ". The encoded form turns the spaces there
// and in the subject into %20, so the result has no raw blanks. An empty list still gives a mailto
// address with the subject but no recipient.
QString AboutAppPage::mailUrl(const QStringList &emails)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(emails.join(QStringLiteral(", ")));
    url.setQuery(QStringLiteral("subject=Inquiry from Korvane App"));
    return url.toString(QUrl::FullyEncoded);
}

// Maps a link title to a fixed page name and puts it on the given host over https. The titles are
// compared exactly, including case, so they must stay the same as those listed in build(). "User
// Manual", for instance, yields the path "/user-guide.html".
QString AboutAppPage::linkUrl(const QString &title, const QString &host)
{
    QString page;
    if (title == QLatin1String("Privacy Policy"))
        page = QStringLiteral("privacy-policy.html");
    else if (title == QLatin1String("Terms and Conditions"))
        page = QStringLiteral("Terms_and_Conditions.html");
    else if (title == QLatin1String("User Manual"))
        page = QStringLiteral("user-guide.html");
    // An unknown title leaves page empty, and a missing setting leaves host empty. Both give an
    // empty result, which openLink() takes as "not configured".
    if (page.isEmpty() || host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    // The leading slash is required: a QUrl that has a host and a path without it is invalid.
    url.setPath(QLatin1Char('/') + page);
    // setHost() clears the host when the text is not a valid one, so the host is tested again here
    // besides isValid().
    return url.isValid() && !url.host().isEmpty() ? url.toString() : QString();
}

// The title is taken by value because a coroutine may outlive the caller's string. An empty
// address ends here with a message and does not reach launchUrl().
QCoro::Task<> AboutAppPage::openLink(QString title)
{
    const QString url = linkUrl(title, maker_.webHost);
    if (url.isEmpty()) {
        if (isOpen())
            toolkit::showMessage(this, QStringLiteral("Link not configured."));
        co_return;
    }
    co_await launchUrl(url);
}

QCoro::Task<> AboutAppPage::launchUrl(QString address)
{
    // The page can be closed while the launcher is working. The guard notices that, and the check
    // after the await leaves before the message would use a deleted page.
    toolkit::Guard guard(this);
    bool opened = false;
    try {
        opened = co_await plugins::launchUrl(address);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Launching failed: ") + QString::fromUtf8(e.what());
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (!opened)
        toolkit::showMessage(this, QStringLiteral("Could not launch ") + address);
}

void AboutAppPage::build()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(8);

    auto *image = new QLabel;
    image->setPixmap(QPixmap::fromImage(assets::defaultAvatar().scaledToWidth(120, Qt::SmoothTransformation)));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    auto *name = textLabel(QStringLiteral("Korvane Index"), toolkit::colors::text, TextRole::HeadlineSmall, true);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto *version = textLabel(QStringLiteral("Version 3.0.0"), toolkit::colors::label);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    auto *about =
        textLabel(QStringLiteral("This application is designed to help all teachers in Sri Lanka (Government, "
                                 "Private, and Zidevevi) to plan lessons, manage timetables, log daily "
                                 "activities, and track performance against academic calendars."),
                  toolkit::colors::text);
    about->setAlignment(Qt::AlignCenter);
    layout->addWidget(about);

    const auto glyph = [](const char *g) {
        return toolkit::glyphLabel(QString::fromUtf8(g), toolkit::colors::primary, 22);
    };
    const auto heading = [&](const char *g, const QString &title) {
        auto *row = new QHBoxLayout;
        row->addWidget(glyph(g));
        row->addWidget(textLabel(title, toolkit::colors::text, TextRole::TitleMedium, true), 1);
        return row;
    };
    // Makes a contact row. The handler captures url by value since it runs long after build() has
    // returned. The address is also stored as the "url" property, and the object name tells the
    // rows apart.
    const auto entry = [this](QWidget *leading, const QString &title, const QString &subtitle, const QString &url,
                              const QString &name) {
        auto *row = accounts::listRow(title, subtitle, nullptr, leading);
        row->setObjectName(name);
        row->setProperty("url", url);
        row->onTap = [this, url] {
            toolkit::launch(
                this, [this, url] { return launchUrl(url); }, QStringLiteral("launch"));
        };
        return row;
    };

    layout->addWidget(accounts::divider());
    layout->addWidget(accounts::sectionHeading(QStringLiteral("Contact Us")));
    auto *address = accounts::paddedCard();
    address->setObjectName(QStringLiteral("addressCard"));
    address->content()->addLayout(heading("\u2316", QStringLiteral("Our Address")));
    // as_const keeps the range-for from detaching the shared Qt list, which would copy it for
    // nothing.
    for (const QString &line : std::as_const(maker_.addressLines))
        address->content()->addWidget(textLabel(line, toolkit::colors::text));
    address->content()->addWidget(
        textLabel(QStringLiteral("Postal Code: ") + maker_.postalCode, toolkit::colors::text));
    layout->addWidget(address);

    auto *contact = accounts::paddedCard();
    contact->setObjectName(QStringLiteral("contactCard"));
    contact->content()->addLayout(heading("\u260E", QStringLiteral("Call Us")));
    // The index goes into the object names, so two numbers give "phone0" and "phone1". With no
    // numbers the card keeps its heading and shows no phone rows.
    for (int i = 0; i < maker_.phones.size(); ++i) {
        const QString &phone = maker_.phones.at(i);
        contact->content()->addWidget(
            entry(glyph("\u260E"), phone, {}, telUrl(phone), QStringLiteral("phone%1").arg(i)));
    }
    contact->content()->addWidget(accounts::divider());
    contact->content()->addLayout(heading("\u2709", QStringLiteral("Send Email")));
    const QString joined = maker_.emails.join(QStringLiteral(", "));
    contact->content()->addWidget(entry(glyph("\u2709"), QStringLiteral("Tap to send an email"), joined,
                                        mailUrl(maker_.emails), QStringLiteral("email")));
    contact->content()->addWidget(accounts::divider());
    contact->content()->addLayout(heading("\u2641", QStringLiteral("Visit our Website")));
    // Only the host is displayed, while the full address is opened. A setting without a scheme
    // parses as a bare path, so its host is empty and listRow() leaves out the subtitle.
    contact->content()->addWidget(entry(glyph("\u2641"), QStringLiteral("Tap to visit"), QUrl(maker_.webSite).host(),
                                        maker_.webSite, QStringLiteral("website")));
    layout->addWidget(contact);

    layout->addWidget(accounts::divider());
    layout->addWidget(accounts::sectionHeading(QStringLiteral("Help & Legal")));
    auto *legal = accounts::paddedCard();
    legal->setObjectName(QStringLiteral("legalCard"));
    // The titles serve both as the visible text and as the keys that linkUrl() looks up. Renaming
    // one here without changing it there makes its row answer "Link not configured."
    const QList<QPair<const char *, QString>> links = {{"\u2753", QStringLiteral("User Manual")},
                                                       {"\u26E8", QStringLiteral("Privacy Policy")},
                                                       {"\u2696", QStringLiteral("Terms and Conditions")}};
    for (const auto &[g, title] : links) {
        auto *row = accounts::listRow(title, {}, accounts::chevron(), glyph(g));
        row->setObjectName(title);
        // A plain copy is needed because lambdas cannot capture a structured binding before C++20.
        // It also keeps the title alive after the list is gone.
        const QString t = title;
        row->onTap = [this, t] {
            toolkit::launch(
                this, [this, t] { return openLink(t); }, QStringLiteral("link"));
        };
        legal->content()->addWidget(row);
    }
    layout->addWidget(legal);
    layout->addStretch(1);
    setBody(toolkit::scrollingColumn(column, 720));
}

}  // namespace korvane
