#include "planning/ai/ai_plan_ui.h"

#include "main/ai_functions.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/text_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <memory>

namespace korvane::planning {

namespace {

constexpr int kLongestRun = 24;  // characters without a break that any line holds

QPainterPath sparklePath(QPointF centre, qreal radius)
{
    const qreal waist = radius * 0.28;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    return path;
}

void drawIcon(QPainter &p, PlanIcon kind, const QColor &color)
{
    QPen pen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case PlanIcon::Sparkle:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(sparklePath(QPointF(20, 27), 15));
        p.drawPath(sparklePath(QPointF(37, 11), 7));
        p.drawPath(sparklePath(QPointF(38, 37), 5));
        break;
    case PlanIcon::Save:
        p.drawRoundedRect(QRectF(8, 8, 32, 32), 3, 3);
        p.drawRect(QRectF(15, 8, 16, 10));
        p.drawEllipse(QPointF(24, 29), 5, 5);
        break;
    case PlanIcon::Delete:
        p.drawLine(QPointF(9, 13), QPointF(39, 13));
        p.drawPolyline(QPolygonF({QPointF(19, 13), QPointF(19, 8), QPointF(29, 8), QPointF(29, 13)}));
        p.drawPolyline(QPolygonF({QPointF(13, 13), QPointF(15, 40), QPointF(33, 40), QPointF(35, 13)}));
        p.drawLine(QPointF(21, 20), QPointF(21, 33));
        p.drawLine(QPointF(27, 20), QPointF(27, 33));
        break;
    case PlanIcon::Add:
        p.drawLine(QPointF(24, 10), QPointF(24, 38));
        p.drawLine(QPointF(10, 24), QPointF(38, 24));
        break;
    case PlanIcon::Document:
        p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(29, 6), QPointF(37, 14), QPointF(37, 42), QPointF(12, 42)}));
        p.drawLine(QPointF(18, 22), QPointF(31, 22));
        p.drawLine(QPointF(18, 29), QPointF(31, 29));
        p.drawLine(QPointF(18, 36), QPointF(26, 36));
        break;
    case PlanIcon::Warning:
        p.drawPolygon(QPolygonF({QPointF(24, 7), QPointF(43, 40), QPointF(5, 40)}));
        p.drawLine(QPointF(24, 18), QPointF(24, 29));
        p.drawPoint(QPointF(24, 35));
        break;
    case PlanIcon::Books:
        p.drawRect(QRectF(8, 10, 8, 30));
        p.drawRect(QRectF(18, 14, 8, 26));
        p.drawLine(QPointF(29, 15), QPointF(37, 12));
        p.drawLine(QPointF(37, 12), QPointF(43, 38));
        p.drawLine(QPointF(29, 15), QPointF(35, 41));
        p.drawLine(QPointF(35, 41), QPointF(43, 38));
        break;
    case PlanIcon::Book:
        p.drawPolyline(QPolygonF({QPointF(24, 13), QPointF(14, 9), QPointF(6, 10), QPointF(6, 38), QPointF(14, 37),
                                  QPointF(24, 41), QPointF(34, 37), QPointF(42, 38), QPointF(42, 10), QPointF(34, 9),
                                  QPointF(24, 13), QPointF(24, 41)}));
        break;
    case PlanIcon::Calendar:
        p.drawRoundedRect(QRectF(9, 12, 30, 27), 3, 3);
        p.drawLine(QPointF(9, 20), QPointF(39, 20));
        p.drawLine(QPointF(17, 8), QPointF(17, 14));
        p.drawLine(QPointF(31, 8), QPointF(31, 14));
        break;
    case PlanIcon::Grade:
        p.drawPolygon(QPolygonF({QPointF(24, 9), QPointF(44, 19), QPointF(24, 29), QPointF(4, 19)}));
        p.drawPolyline(
            QPolygonF({QPointF(12, 23), QPointF(12, 33), QPointF(24, 39), QPointF(36, 33), QPointF(36, 23)}));
        break;
    case PlanIcon::Timer:
        p.drawEllipse(QPointF(24, 27), 15, 15);
        p.drawLine(QPointF(24, 27), QPointF(24, 18));
        p.drawLine(QPointF(19, 6), QPointF(29, 6));
        break;
    case PlanIcon::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? 19 : 8;
            const qreal a = (-90 + i * 36) * M_PI / 180;
            star << QPointF(24 + r * std::cos(a), 26 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case PlanIcon::Unit:
        p.drawRect(QRectF(8, 8, 32, 32));
        p.drawLine(QPointF(15, 18), QPointF(33, 18));
        p.drawLine(QPointF(15, 25), QPointF(33, 25));
        p.drawLine(QPointF(15, 32), QPointF(27, 32));
        break;
    case PlanIcon::Check: p.drawPolyline(QPolygonF({QPointF(10, 25), QPointF(20, 35), QPointF(39, 14)})); break;
    }
}

QString colourCss(const QColor &c, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

}  // namespace

QIcon planIcon(PlanIcon kind, const QColor &color)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(p, kind, color);
    p.end();
    return QIcon(pixmap);
}

QLabel *planIconLabel(PlanIcon kind, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setPixmap(planIcon(kind, color).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

QString breakableText(const QString &text)
{
    static const QChar zeroWidthSpace(0x200B);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString run = text.mid(start, end - start);
        if (run.size() <= kLongestRun) {
            out += run;
        } else {
            // Between characters as the reader sees them, so Sinhala clusters stay whole.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
            qsizetype from = 0;
            for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
                out += run.mid(from, at - from);
                if (at < run.size())
                    out += zeroWidthSpace;
                from = at;
            }
        }
        while (end < text.size() && text.at(end).isSpace())
            out += text.at(end++);
        start = end;
    }
    return out;
}

QLabel *plainTextLabel(const QString &text, toolkit::TextRole role, const QColor &color, bool bold)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(toolkit::font(role, bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setText(breakableText(text));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    return label;
}

void showAiFailure(QWidget *context, std::exception_ptr error)
{
    toolkit::showMessage(context, kAiErrorPrefix + toolkit::errorText(error),
                         {.durationMs = 6000, .background = planColors::red});
}

bool stopWhenAiNotConfigured(QWidget *context)
{
    try {
        ensureAiFunctionsConfigured();
        return false;
    } catch (...) {
        showAiFailure(context, std::current_exception());
        return true;
    }
}

toolkit::Dialog *aiDialog(const QString &title, const QColor &iconColor, int width, bool dismissible,
                          QVBoxLayout *&column)
{
    auto *dialog = new toolkit::Dialog;
    dialog->setDismissible(dismissible);
    dialog->setPanelWidthRange(width, width);

    auto *heading = new QWidget;
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(planIconLabel(PlanIcon::Sparkle, iconColor, 26));
    auto *titleLabel = plainTextLabel(title, toolkit::TextRole::TitleLarge, toolkit::colors::text, true);
    titleLabel->setObjectName(QStringLiteral("aiDialogTitle"));
    row->addWidget(titleLabel, 1);
    dialog->setContent(heading);

    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("aiDialogScroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);
    area->setWidget(inner);
    dialog->setContent(area);
    return dialog;
}

QFrame *tintedBox(const QColor &tint, QVBoxLayout *&content)
{
    auto *box = new QFrame;
    box->setProperty("tintedBox", true);
    box->setStyleSheet(QStringLiteral("QFrame[tintedBox=\"true\"] { background: %1; border: 1px solid %2; "
                                      "border-radius: 10px; }")
                           .arg(colourCss(tint, 36), colourCss(tint, 140)));
    content = new QVBoxLayout(box);
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(6);
    return box;
}

QFrame *noteBox(const QColor &tint, PlanIcon icon, const QString &text)
{
    QVBoxLayout *content = nullptr;
    QFrame *box = tintedBox(tint, content);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *iconLabel = planIconLabel(icon, tint, 22);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *label = plainTextLabel(text, toolkit::TextRole::BodyMedium, toolkit::colors::text);
    label->setObjectName(QStringLiteral("noteText"));
    row->addWidget(label, 1);
    content->addLayout(row);
    return box;
}

QWidget *detailRow(PlanIcon icon, const QColor &iconColor, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("detailRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(planIconLabel(icon, iconColor, 16));
    auto *name = new QLabel(label + QStringLiteral(": "));
    name->setTextFormat(Qt::PlainText);
    name->setFont(toolkit::font(toolkit::TextRole::BodyMedium));
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(toolkit::colors::label.name()));
    line->addWidget(name);
    auto *shown = new toolkit::ElidedLabel(value);
    shown->setObjectName(QStringLiteral("detailValue"));
    shown->setFont(toolkit::font(toolkit::TextRole::BodyMedium, true));
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(toolkit::colors::text.name()));
    line->addWidget(shown, 1);
    return row;
}

QCoro::Task<std::optional<QString>> confirmAiPlan(QWidget *context, AiConfirmation c)
{
    QVBoxLayout *column = nullptr;
    toolkit::Dialog *dialog = aiDialog(QStringLiteral("AI පාඩම් සැලසුම"), c.iconColor, 460, c.dismissible, column);
    dialog->setObjectName(QStringLiteral("aiPlanDialog"));

    QVBoxLayout *details = nullptr;
    QFrame *box = tintedBox(planColors::green, details);
    box->setObjectName(QStringLiteral("detailsBox"));
    details->addWidget(plainTextLabel(c.detailsHeading, toolkit::TextRole::BodyMedium, planColors::green, true));
    for (const AiConfirmation::Detail &d : c.details)
        details->addWidget(detailRow(d.icon, planColors::green, d.label, d.value));
    column->addWidget(box);

    QFrame *resources = c.resourceCount < 1 ? noteBox(planColors::orange, PlanIcon::Warning,
                                                      QStringLiteral("Resources හමු නොවීය — AI ස්වකීය දැනුමෙන් සාදනු ඇත."))
                                            : noteBox(planColors::blue, PlanIcon::Books, c.resourcesText);
    resources->setObjectName(QStringLiteral("resourceBox"));
    resources->setProperty("warning", c.resourceCount < 1);
    column->addWidget(resources);

    auto *instructions = new toolkit::TextArea(QStringLiteral("අතිරේක උපදෙස් (විකල්ප)"), 2, 3);
    instructions->setObjectName(QStringLiteral("extraInstructions"));
    instructions->setHint(c.instructionsHint);
    column->addWidget(instructions);
    column->addStretch(1);

    auto typed = std::make_shared<QString>();
    QPushButton *cancel = dialog->addButton(QStringLiteral("අවලංගු"), false);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *go = dialog->addActionButton(
        c.resourceCount < 1 ? QStringLiteral("AI සාදන්න") : QStringLiteral("Resources කියවා සාදන්න"),
        [dialog, instructions, typed] {
            *typed = instructions->text().trimmed();
            dialog->close(true);
        },
        toolkit::ButtonVariant::Filled);
    go->setObjectName(QStringLiteral("generateButton"));
    go->setIcon(planIcon(PlanIcon::Sparkle, toolkit::colors::onAppBar));

    const std::any answer = co_await toolkit::showDialog(context, dialog);
    const bool *confirmed = std::any_cast<bool>(&answer);
    if (!confirmed || !*confirmed)
        co_return std::nullopt;
    co_return *typed;
}

}  // namespace korvane::planning
