#pragma once
// The dashboard's top parts: the header (the teacher's round photo and name,
// the live clock, refresh, inbox with its unread badge, news and the menu
// button), the banner for an unverified address and the offline view.

#include "services/network_image.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace korvane {

class LiveClock;

class HomeHeader : public QWidget {
    Q_OBJECT
public:
    explicit HomeHeader(QWidget *parent = nullptr);

    void setName(const QString &name);
    void setRefreshEnabled(bool enabled);
    // The badge on the inbox: hidden at 0.
    void setUnreadCount(qint64 count);
    // The photo at the address; empty shows the default avatar. Loaded once per address.
    void setPhotoAddress(const QString &address);

    QToolButton *refreshButton() const { return refresh_; }
    QToolButton *inboxButton() const { return inbox_; }
    QToolButton *newsButton() const { return news_; }
    QToolButton *menuButton() const { return menu_; }
    QLabel *unreadBadge() const { return badge_; }
    QLabel *nameLabel() const { return name_; }

signals:
    // The photo or the name was tapped.
    void profileTapped();

private:
    QLabel *avatar_ = nullptr;
    QString avatarUrl_;
    bool avatarShown_ = false;
    QLabel *name_ = nullptr;
    LiveClock *clock_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QToolButton *inbox_ = nullptr;
    QToolButton *news_ = nullptr;
    QToolButton *menu_ = nullptr;
    QLabel *badge_ = nullptr;
    network_image::Network network_;
};

// The amber banner shown while the address is not verified.
class VerificationBanner : public QFrame {
    Q_OBJECT
public:
    explicit VerificationBanner(QWidget *parent = nullptr);

signals:
    void resendClicked();
};

// The screen shown when the start-up load did not finish in time.
class OfflineView : public QWidget {
    Q_OBJECT
public:
    explicit OfflineView(QWidget *parent = nullptr);
    QPushButton *retryButton() const { return retry_; }

signals:
    void retryClicked();

private:
    QPushButton *retry_ = nullptr;
};

}  // namespace korvane
