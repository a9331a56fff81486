#pragma once
// The application's icons, drawn by the toolkit (no icon font is shipped):
// line icons on a 24-unit grid, and symbol glyphs of the installed fonts.
// Each icon is painted once per colour and size and then kept.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace korvane::toolkit {

enum class Icon {
    // Navigation and fields.
    Back,
    Close,
    ChevronLeft,
    ChevronRight,
    ArrowDown,
    ArrowUp,
    Eye,
    EyeOff,
    Person,
    Lock,
    Email,
    Error,
    Menu,
    Refresh,
    // Editing.
    Add,
    Edit,
    Delete,
    Save,
    CloudDownload,
    Print,
    Handle,
    Tune,
    Upload,
    Forward,
    // Time and the calendar.
    Clock,
    Timer,
    Calendar,
    Today,
    Event,
    EventNote,
    BusyEvent,
    AvailableEvent,
    Upcoming,
    EditCalendar,
    AutoSchedule,
    // Lists, documents and charts.
    Table,
    TableChart,
    List,
    Checklist,
    Summary,
    Document,
    LibraryBooks,
    Book,
    AddTask,
    Assessment,
    AssignmentPerson,
    BarChart,
    // School life.
    Cup,
    Megaphone,
    Trip,
    Exam,
    Prize,
    Concert,
    Meeting,
    Sports,
    Swap,
    // People, messages and the shop.
    Group,
    Robot,
    Bell,
    Inbox,
    Chat,
    Download,
    ShoppingBag,
    Store,
    // States and hints.
    CheckCircle,
    Pending,
    WifiOff,
    Warning,
    Question,
    Info,
    LightBulb,
    Gear,
    Logout,
    // Lesson plans and the AI.
    Sparkle,
    Books,
    Grade,
    Star,
    Unit,
    Check,
    // Student activities.
    Palette,
    Forum,
    Quiz,
};

// The icon in the colour, `size` logical pixels square (drawn at twice that).
QPixmap iconPixmap(Icon icon, const QColor &color, int size = 24);
QIcon icon(Icon icon, const QColor &color, int size = 24);
// A label of `size` pixels square showing the icon.
QLabel *iconLabel(Icon icon, const QColor &color, int size, QWidget *parent = nullptr);

// Symbol glyphs of the installed fonts, for icons the set has no drawing of.
namespace glyphs {
inline const QString beachUmbrella = QStringLiteral("\u26F1");
inline const QString celebration = QStringLiteral("\u2736");
inline const QString eventNote = QStringLiteral("\u270E");
inline const QString table = QStringLiteral("\u25A6");
inline const QString barChart = QStringLiteral("\u2587");
inline const QString calendar = QStringLiteral("\u25A4");
inline const QString list = QStringLiteral("\u2630");
inline const QString openInNew = QStringLiteral("\u2197");
}  // namespace glyphs

// The glyph as an icon (48 pixels, cached).
QIcon glyphIcon(const QString &glyph, const QColor &color);
// A label showing the glyph at the given pixel size.
QLabel *glyphLabel(const QString &glyph, const QColor &color, int pixelSize, QWidget *parent = nullptr);

}  // namespace korvane::toolkit
