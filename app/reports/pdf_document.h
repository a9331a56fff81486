#pragma once
// A small flowing document on Qt's PDF writer: A4 pages in either
// orientation, text items, rows, bands and tables that break across pages,
// and level-one headings as outline entries.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace korvane::pdf {

enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 10;
    bool bold = false;
    QColor color = QColor(Qt::black);
};

// One vertical piece of a stack: a text (line feeds start new lines), a
// filled rectangle (width 0: the full width) or an empty gap.
struct Item {
    enum class Kind { Text, Rule, Gap };
    Kind kind = Kind::Text;
    QString text;
    TextStyle style;
    Align align = Align::Left;
    double width = 0;
    double height = 0;
    QColor color = QColor(Qt::black);
};
Item text(const QString &text, TextStyle style = {}, Align align = Align::Left);
Item rule(double width, double height, const QColor &color = QColor(Qt::black), Align align = Align::Left);
Item gap(double height);

using Stack = QList<Item>;

// How wide a cell of a row is: its content's natural width (or a given
// width), a fixed width, or a share of what is left.
struct Width {
    enum class Mode { Intrinsic, Fixed, Flex };
    Mode mode = Mode::Intrinsic;
    double value = 0;
    static Width intrinsic() { return {}; }
    static Width fixed(double w) { return {Mode::Fixed, w}; }
    static Width flex(double f = 1) { return {Mode::Flex, f}; }
};

enum class VAlign { Top, Center };

struct Cell {
    Stack content;
    Width width;
    VAlign valign = VAlign::Top;
    std::optional<QColor> background;
};

// Cells side by side. SpaceBetween spreads intrinsic cells to both ends.
struct Row {
    enum class Spread { Packed, SpaceBetween };
    QList<Cell> cells;
    Spread spread = Spread::Packed;
    double below = 0;
};

// A full-width band: background, padding and space around its stack.
struct Band {
    Stack content;
    QColor background = QColor(0xE0, 0xE0, 0xE0);
    double padding = 5;
    double above = 0;
    double below = 0;
};

// A level-one heading; it becomes the document's outline entry.
struct Heading {
    QString text;
    TextStyle style{20, true};
};

struct TableRow {
    QList<Cell> cells;
    std::optional<QColor> background;
};

// Columns from relative widths, or (none given) as wide as their widest cell:
// a cell's fixed or intrinsic width value, else its content's natural width,
// and never narrower than its longest word.
struct Table {
    QList<double> relativeWidths;
    std::optional<TableRow> header;
    bool repeatHeader = false;
    QList<TableRow> rows;
    QColor border = QColor(0x9E, 0x9E, 0x9E);
    double borderWidth = 0.75;
    double padding = 4;
};

using Block = std::variant<Stack, Row, Band, Heading, Table>;

struct PageFormat {
    bool landscape = false;
    double marginTop = 0, marginRight = 0, marginBottom = 0, marginLeft = 0;
};

// The families text is drawn with: the base or bold family first, then the
// fallbacks for what those lack (the Sinhala script).
struct Theme {
    QString baseFamily;
    QString boldFamily;
    QStringList fallbackFamilies;
};

class Document {
public:
    Document(PageFormat format, Theme theme);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    void add(Block block);
    // Lays out and writes every page; outline entries of the headings are
    // appended to the writer's file.
    QByteArray save();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Adds an outline (one top-level entry per title, pointing at the page's
// given height from its bottom, in points) to a PDF written by Qt, as an
// incremental update. The bytes come back unchanged when they cannot be read.
struct OutlineEntry {
    QString title;
    int page = 0;
    double top = 0;
};
QByteArray appendOutline(const QByteArray &pdf, const QList<OutlineEntry> &entries);

}  // namespace korvane::pdf
