#pragma once
// What the application is, its version, the maker's contact details and the
// help and legal pages.

#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QStringList>

namespace korvane {

struct MakerDetails {
    QStringList addressLines;
    QString postalCode;
    QStringList phones;
    QStringList emails;
    QString webSite;
    QString webHost;
    // From the deployment settings' extra keys.
    static MakerDetails fromSettings();
};

class AboutAppPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit AboutAppPage(QWidget *parent = nullptr);
    explicit AboutAppPage(MakerDetails maker, QWidget *parent = nullptr);

    // Addresses the entries open.
    static QString telUrl(const QString &number);
    static QString mailUrl(const QStringList &emails);
    // The page of a link title on the maker's host; empty for an unknown title.
    static QString linkUrl(const QString &title, const QString &host);

    QCoro::Task<> openLink(QString title);
    QCoro::Task<> launchUrl(QString address);

private:
    void build();
    MakerDetails maker_;
};

}  // namespace korvane
