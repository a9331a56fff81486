#pragma once
// Pieces the account screens share: text labels, headings, the round photo,
// tappable rows and switch rows.

#include "services/network_image.h"
#include "toolkit/labels.h"
#include "toolkit/switch.h"
#include "toolkit/theme.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>

#include <functional>

class QHBoxLayout;

namespace korvane::accounts {

// A word-wrapped plain label in the given colour and text role.
QLabel *textLabel(const QString &text, const QColor &colour, toolkit::TextRole role = toolkit::TextRole::BodyMedium,
                  bool bold = false);
// A bold heading of 18 pixels.
QLabel *sectionHeading(const QString &title);
// A detail row: an icon, the label in small grey text and the value below it.
QWidget *infoTile(const QString &glyph, const QColor &glyphColour, const QString &label, const QString &value);
// A card whose content keeps a margin from its edges.
toolkit::Card *paddedCard();
// A thin horizontal line.
QFrame *divider();

// The connections that the account screens load remote photos over.
network_image::Network &imageNetwork();

// A round photo: an image, the image at an address (https or the local
// project's own files), or the default avatar.
class AvatarCircle : public QWidget {
    Q_OBJECT
public:
    explicit AvatarCircle(int radius, QWidget *parent = nullptr);
    void setRing(const QColor &colour, int width);
    void setImage(const QImage &image);
    // Empty shows the default avatar; a failing load keeps it too.
    void showAddress(const QString &address);
    void showDefault();
    const QImage &image() const { return image_; }
    QString address() const { return address_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int radius_;
    QColor ring_;
    int ringWidth_ = 0;
    QImage image_;
    QString address_;
    int loads_ = 0;
};

// A card-like row that reports a click anywhere outside its buttons.
class TapRow : public QFrame {
    Q_OBJECT
public:
    explicit TapRow(QWidget *parent = nullptr);
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A row of a title, a grey subtitle and a widget at its end.
TapRow *listRow(const QString &title, const QString &subtitle, QWidget *trailing = nullptr, QWidget *leading = nullptr,
                const QColor &titleColour = toolkit::colors::text);

// A row with a title, a subtitle and an on/off switch at its end.
class SwitchRow : public TapRow {
    Q_OBJECT
public:
    SwitchRow(const QString &title, const QString &subtitle, QWidget *parent = nullptr);
    toolkit::Switch *toggle() const { return toggle_; }
    bool isOn() const { return toggle_->isChecked(); }
    // Sets the position without reporting it.
    void setOn(bool on);

signals:
    // The user moved the switch.
    void switched(bool on);

private:
    toolkit::Switch *toggle_;
};

// A chevron glyph for the end of a navigation row.
QLabel *chevron();

}  // namespace korvane::accounts
