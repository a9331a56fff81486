#include "calendar/calendar_widgets.h"

#include "toolkit/error.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
namespace tk = toolkit;

namespace {

void drawGlyph(QPainter &p, const QString &glyph, const QString &family, const QColor &color)
{
    QFont f(family);
    f.setPixelSize(34);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, glyph);
}

void drawCalendarFrame(QPainter &p)
{
    p.drawRoundedRect(QRectF(8, 11, 32, 29), 3, 3);
    p.drawLine(QPointF(8, 19), QPointF(40, 19));
    p.drawLine(QPointF(16, 7), QPointF(16, 13));
    p.drawLine(QPointF(32, 7), QPointF(32, 13));
}

}  // namespace

namespace {

QPixmap drawIcon(CalendarIcon kind, const QColor &color)
{
    constexpr int size = 48;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPen pen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case CalendarIcon::Add:
        p.drawLine(QPointF(24, 10), QPointF(24, 38));
        p.drawLine(QPointF(10, 24), QPointF(38, 24));
        break;
    case CalendarIcon::Edit: {
        QPainterPath pencil;
        pencil.moveTo(10, 38);
        pencil.lineTo(12, 29);
        pencil.lineTo(31, 10);
        pencil.lineTo(38, 17);
        pencil.lineTo(19, 36);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(27, 14), QPointF(34, 21));
        break;
    }
    case CalendarIcon::Delete:
        p.drawLine(QPointF(10, 13), QPointF(38, 13));
        p.drawLine(QPointF(19, 13), QPointF(20, 8));
        p.drawLine(QPointF(20, 8), QPointF(28, 8));
        p.drawLine(QPointF(28, 8), QPointF(29, 13));
        p.drawPolyline(QPolygonF({QPointF(13, 13), QPointF(15, 40), QPointF(33, 40), QPointF(35, 13)}));
        p.drawLine(QPointF(21, 20), QPointF(21, 33));
        p.drawLine(QPointF(27, 20), QPointF(27, 33));
        break;
    case CalendarIcon::CloudDownload: {
        QPainterPath cloud;
        cloud.moveTo(14, 36);
        cloud.arcTo(QRectF(5, 20, 16, 16), 270, -180);
        cloud.arcTo(QRectF(13, 9, 22, 22), 160, -150);
        cloud.arcTo(QRectF(28, 19, 16, 17), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        pen.setWidthF(3.5);
        p.setPen(pen);
        p.drawLine(QPointF(24, 19), QPointF(24, 31));
        p.drawPolyline(QPolygonF({QPointF(19, 26), QPointF(24, 31), QPointF(29, 26)}));
        break;
    }
    case CalendarIcon::Save:
        p.drawPolygon(QPolygonF({QPointF(9, 9), QPointF(33, 9), QPointF(39, 15), QPointF(39, 39), QPointF(9, 39)}));
        p.drawRect(QRectF(16, 9, 14, 9));
        p.drawEllipse(QPointF(24, 29), 4.5, 4.5);
        break;
    case CalendarIcon::Table:
        p.drawRoundedRect(QRectF(8, 10, 32, 28), 3, 3);
        p.drawLine(QPointF(8, 19), QPointF(40, 19));
        p.drawLine(QPointF(8, 28), QPointF(40, 28));
        p.drawLine(QPointF(19, 10), QPointF(19, 38));
        break;
    case CalendarIcon::Event:
        drawCalendarFrame(p);
        p.setBrush(color);
        p.drawRect(QRectF(27, 27, 6, 6));
        break;
    case CalendarIcon::EventNote:
        drawCalendarFrame(p);
        pen.setWidthF(3);
        p.setPen(pen);
        p.drawLine(QPointF(15, 26), QPointF(33, 26));
        p.drawLine(QPointF(15, 33), QPointF(26, 33));
        break;
    case CalendarIcon::Trip: drawGlyph(p, QString(QChar(0x2708)), u"DejaVu Sans"_s, color); break;
    case CalendarIcon::Exam:
        p.drawRoundedRect(QRectF(9, 9, 30, 30), 4, 4);
        drawGlyph(p, u"?"_s, u"DejaVu Sans"_s, color);
        break;
    case CalendarIcon::Prize: drawGlyph(p, QString::fromUcs4(U"\U0001F3C6"), u"Noto Sans Symbols2"_s, color); break;
    case CalendarIcon::Concert: drawGlyph(p, QString(QChar(0x266A)), u"DejaVu Sans"_s, color); break;
    case CalendarIcon::Meeting:
        p.drawEllipse(QPointF(17, 17), 5, 5);
        p.drawEllipse(QPointF(31, 17), 5, 5);
        p.drawArc(QRectF(7, 27, 20, 18), 0, 180 * 16);
        p.drawArc(QRectF(21, 27, 20, 18), 0, 180 * 16);
        break;
    case CalendarIcon::Sports: drawGlyph(p, QString::fromUcs4(U"\U000026BD"), u"Noto Sans Symbols2"_s, color); break;
    }
    p.end();
    return pixmap;
}

}  // namespace

QIcon calendarIcon(CalendarIcon kind, const QColor &color)
{
    // Lists draw the same few icons on every row.
    static QHash<QPair<int, QRgb>, QIcon> cache;
    const QPair<int, QRgb> key(int(kind), color.rgba());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QIcon(drawIcon(kind, color)));
    return *it;
}

QToolButton *iconButton(CalendarIcon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(calendarIcon(kind, color));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QToolButton *addButton(const QString &tooltip, const QString &label)
{
    auto *b = new QToolButton;
    b->setIcon(calendarIcon(CalendarIcon::Add, tk::colors::onAppBar));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    if (!label.isEmpty()) {
        b->setText(label);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(tk::font(tk::TextRole::LabelLarge));
        // An extended button: as wide as its label.
        b->setStyleSheet(u"QToolButton { max-width: 480px; padding: 0px 20px; font-size: 15px; }"_s);
    }
    return b;
}

QLabel *centredText(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMargin(24);
    l->setFont(tk::font(tk::TextRole::BodyLarge));
    return l;
}

QWidget *centredSpinner(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->addWidget(new tk::Spinner(36), 0, Qt::AlignCenter);
    return w;
}

void discardWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

QScrollArea *scrollColumn(QVBoxLayout *&column, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 88);
    column->setSpacing(8);
    area->setWidget(inner);
    return area;
}

// ---- ListRow ----

ListRow::ListRow(const QString &title, QWidget *parent) : QFrame(parent)
{
    setProperty("toolkitRole", u"card"_s);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 8, 8, 8);
    row_->setSpacing(12);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(2);
    auto *t = new QLabel(title);
    t->setObjectName(u"rowTitle"_s);
    t->setFont(tk::font(tk::TextRole::TitleMedium));
    lines_->addWidget(t);
    row_->addLayout(lines_, 1);
}

QLabel *ListRow::addLine(const QString &text, const QColor &color, int pixelSize)
{
    auto *l = new QLabel(text);
    QFont f = tk::font(tk::TextRole::BodyMedium);
    f.setPixelSize(pixelSize);
    l->setFont(f);
    const QColor c = color.isValid() ? color : tk::colors::label;
    l->setStyleSheet(u"color: %1;"_s.arg(c.name()));
    lines_->addWidget(l);
    return l;
}

void ListRow::addLeading(QWidget *widget) { row_->insertWidget(0, widget, 0, Qt::AlignVCenter); }

void ListRow::addTrailing(QWidget *widget) { row_->addWidget(widget, 0, Qt::AlignVCenter); }

void ListRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onTap_();
}

// ---- DateRow ----

DateRow::DateRow(const QString &title, std::function<void()> onTap, QWidget *parent)
    : QFrame(parent),
      onTap_(std::move(onTap))
{
    setProperty("toolkitRole", u"card"_s);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new QLabel(title);
    title_->setFont(tk::font(tk::TextRole::TitleMedium));
    value_ = new QLabel;
    value_->setFont(tk::font(tk::TextRole::BodyMedium));
    column->addWidget(title_);
    column->addWidget(value_);
    row->addLayout(column, 1);
    auto *icon = new QLabel;
    icon->setPixmap(calendarIcon(CalendarIcon::Event, tk::colors::secondary).pixmap(24, 24));
    row->addWidget(icon);
}

void DateRow::setValue(const QString &text, const QColor &color, bool bold)
{
    value_->setText(text);
    QFont f = tk::font(tk::TextRole::BodyMedium, bold);
    value_->setFont(f);
    value_->setStyleSheet(color.isValid() ? u"color: %1;"_s.arg(color.name()) : QString());
}

QString DateRow::value() const { return value_->text(); }

QString DateRow::title() const { return title_->text(); }

void DateRow::tap()
{
    if (onTap_)
        onTap_();
}

void DateRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

// ---- LiveList ----

LiveList::LiveList(QWidget *parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

LiveList::~LiveList() = default;

void LiveList::listen(const cloud::Query &query, const QString &errorPrefix, Build build)
{
    stop();
    waiting_ = true;
    show(centredSpinner());
    registration_ = query.snapshots(
        [this, build = std::move(build)](const cloud::QuerySnapshot &snapshot) {
            waiting_ = false;
            show(build(snapshot.docs));
            emit updated();
        },
        [this, errorPrefix](const cloud::FirestoreException &error) {
            waiting_ = false;
            show(centredText(errorPrefix + tk::errorText(error)));
            emit updated();
        });
}

void LiveList::showFixed(QWidget *content)
{
    stop();
    show(content);
}

void LiveList::stop()
{
    waiting_ = false;
    if (registration_)
        registration_->cancel();
    registration_.reset();
}

void LiveList::show(QWidget *content)
{
    if (content_)
        discardWidget(content_);
    content_ = content;
    layout_->addWidget(content_);
}

QCoro::Task<bool> confirmDelete(QWidget *context, const QString &title, const QString &text, const QString &noLabel,
                                const QString &yesLabel, DeleteButton style)
{
    auto *dialog = new tk::Dialog(title);
    dialog->setText(text);
    dialog->addButton(noLabel, std::any(false));
    if (style == DeleteButton::RedFilled) {
        QPushButton *yes = dialog->addButton(yesLabel, std::any(true), tk::ButtonVariant::Filled);
        yes->setStyleSheet(u"QPushButton { background: %1; color: #FFFFFF; }"_s.arg(kDeleteRed.name()));
    } else {
        QPushButton *yes = dialog->addButton(yesLabel, std::any(true), tk::ButtonVariant::Text);
        yes->setStyleSheet(u"QPushButton { color: %1; }"_s.arg(kDeleteRed.name()));
    }
    const std::any answer = co_await tk::showDialog(context, dialog);
    const bool *yes = std::any_cast<bool>(&answer);
    co_return yes &&*yes;
}

SaveControls::SaveControls(tk::Screen *screen, const QString &buttonLabel, std::function<void()> onSave)
    : QObject(screen)
{
    appBar_ = screen->addAction(calendarIcon(CalendarIcon::Save, tk::colors::onAppBar), QString(), onSave);
    appBar_->setObjectName(u"saveAction"_s);
    bottom_ = new QWidget;
    auto *l = new QVBoxLayout(bottom_);
    l->setContentsMargins(0, 8, 0, 0);
    button_ = tk::makeButton(buttonLabel, tk::ButtonVariant::Elevated);
    button_->setObjectName(u"saveButton"_s);
    button_->setMinimumHeight(44);
    QObject::connect(button_, &QPushButton::clicked, this, [onSave] { onSave(); });
    spinner_ = new tk::Spinner(32);
    spinner_->setVisible(false);
    l->addWidget(button_);
    l->addWidget(spinner_, 0, Qt::AlignHCenter);
}

void SaveControls::setSaving(bool saving)
{
    appBar_->setEnabled(!saving);
    button_->setVisible(!saving);
    spinner_->setVisible(saving);
}

}  // namespace korvane
