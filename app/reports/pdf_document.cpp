/*
 * Lays out text, rules, bands, rows and tables on A4 pages and paints them into a PDF. Document
 * only collects blocks; save hands each to Flow, which measures it with Layouter and turns it into
 * fragments. Flow::paint then places these from top to bottom, breaking pages and noting where
 * headings land. Everything is measured on the writer at 72 dpi, so one unit is one PDF point
 * throughout. At the end appendOutline adds the headings as bookmarks by appending to the finished
 * bytes.
 */
#include "reports/pdf_document.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>

namespace korvane::pdf {

Item text(const QString &text, TextStyle style, Align align)
{
    Item item;
    item.kind = Item::Kind::Text;
    item.text = text;
    item.style = style;
    item.align = align;
    return item;
}

// A width of 0 or less means the full width available, which Layouter::layout settles later.
Item rule(double width, double height, const QColor &color, Align align)
{
    Item item;
    item.kind = Item::Kind::Rule;
    item.width = width;
    item.height = height;
    item.color = color;
    item.align = align;
    return item;
}

Item gap(double height)
{
    Item item;
    item.kind = Item::Kind::Gap;
    item.height = height;
    return item;
}

namespace {

// One laid-out line, rule or gap of a stack; drawn with its top at y.
struct Piece {
    // Counted from the top of the stack. Rows and bands add it to their own position, while
    // addPieces drops it because there each piece becomes a fragment of its own.
    double top = 0;
    double height = 0;
    // Empty for gaps and blank lines, which take up height but paint nothing.
    std::function<void(QPainter &, double x, double y)> draw;
};

// A unit the page flow places whole (or splits where it can).
struct Fragment {
    double height = 0;
    std::function<void(QPainter &, double y)> draw;
    // Set on the first line of a heading; paint turns it into a bookmark with page and position.
    std::optional<QString> outline;
    // Makes paint reserve room for the start of the next fragment as well, which helps to keep a
    // heading or table head from standing alone at the foot of a page.
    bool keepWithNext = false;
    bool gapOnly = false;
    // The table head to repeat when this fragment starts a new page.
    std::shared_ptr<Fragment> header;
    // Cuts the fragment at the height given: the first part stays on the page, the second goes on.
    // It returns nothing when no useful cut exists; an empty function marks a fragment that is not
    // cut at all.
    std::function<std::optional<std::pair<Fragment, Fragment>>(double available)> split;
};

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// Measures and lays out text with fonts bound to the output device, so the widths found here match
// what is painted later. Metrics of another device could give other line breaks.
class Layouter {
public:
    Layouter(const Theme &theme, QPaintDevice *device) : theme_(theme), device_(device) {}

    // The theme's family comes first and its fallbacks follow without repeats, so characters
    // missing in one font can be taken from the next. Hinting is off because it would fit the
    // glyphs to whole pixels, which are coarse at 72 dpi.
    QFont font(const TextStyle &style) const
    {
        QStringList families{style.bold ? theme_.boldFamily : theme_.baseFamily};
        for (const QString &f : theme_.fallbackFamilies)
            if (!families.contains(f))
                families.append(f);
        QFont f;
        f.setFamilies(families);
        f.setPointSizeF(style.size);
        f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(true);
        return QFont(f, device_);
    }

    // The width at which no paragraph has to wrap: the widest line or rule of the stack. Half a
    // unit is added before rounding up, so 41.2 becomes 42 and 41.6 becomes 43, which keeps a cell
    // of exactly this width from wrapping through rounding. An empty stack still measures 1.
    double naturalWidth(const Stack &stack) const
    {
        double w = 0;
        for (const Item &item : stack) {
            if (item.kind == Item::Kind::Rule) {
                w = std::max(w, item.width);
            } else if (item.kind == Item::Kind::Text) {
                const QFont f = font(item.style);
                for (const QString &para : item.text.split(QLatin1Char('\n'))) {
                    QTextLayout layout(para, f, device_);
                    QTextOption option;
                    option.setWrapMode(QTextOption::NoWrap);
                    layout.setTextOption(option);
                    layout.beginLayout();
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                        line.setLineWidth(1e7);
                        w = std::max(w, line.naturalTextWidth());
                    }
                    layout.endLayout();
                }
            }
        }
        return std::ceil(w + 0.5);
    }

    // The widest word of the stack's texts: narrower, a cell breaks inside words.
    double widestWord(const Stack &stack) const
    {
        double w = 0;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const Item &item : stack) {
            if (item.kind != Item::Kind::Text)
                continue;
            const QFontMetricsF metrics(font(item.style), device_);
            for (const QString &word : item.text.split(blanks, Qt::SkipEmptyParts))
                w = std::max(w, metrics.horizontalAdvance(word));
        }
        return std::ceil(w + 0.5);
    }

    // Stacks the items top down and returns them as pieces, with the total height in *height. Text
    // yields one piece per wrapped line, which lets rows and pages break between lines. The width
    // is held at 1 or more, as a narrow cell minus its padding can come out negative.
    QList<Piece> layout(const Stack &stack, double width, double *height) const
    {
        QList<Piece> pieces;
        double y = 0;
        width = std::max(width, 1.0);
        for (const Item &item : stack) {
            if (item.kind == Item::Kind::Gap) {
                pieces.append({y, item.height, {}});
                y += item.height;
                continue;
            }
            if (item.kind == Item::Kind::Rule) {
                const double w = item.width > 0 ? std::min(item.width, width) : width;
                double offset = 0;
                if (item.align == Align::Center)
                    offset = (width - w) / 2;
                else if (item.align == Align::Right)
                    offset = width - w;
                const QColor color = item.color;
                const double h = item.height;
                // The values are copied into the function because painting happens after this loop
                // has ended.
                pieces.append({y, h, [offset, w, h, color](QPainter &p, double x, double top) {
                                   p.fillRect(QRectF(x + offset, top, w, h), color);
                               }});
                y += h;
                continue;
            }
            const QFont f = font(item.style);
            const QColor color = item.style.color;
            for (const QString &para : item.text.split(QLatin1Char('\n'))) {
                // An empty paragraph takes one line's height, so a double newline leaves a blank
                // line.
                if (para.isEmpty()) {
                    const double h = QFontMetricsF(f, device_).height();
                    pieces.append({y, h, {}});
                    y += h;
                    continue;
                }
                // Shared by the draw functions of all its lines, which keeps the layout alive
                // until the last of them is gone.
                auto tl = std::make_shared<QTextLayout>(para, f, device_);
                QTextOption option(qtAlign(item.align));
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                tl->setTextOption(option);
                tl->beginLayout();
                double ly = 0;
                for (QTextLine line = tl->createLine(); line.isValid(); line = tl->createLine()) {
                    line.setLineWidth(width);
                    line.setPosition(QPointF(0, ly));
                    ly += line.height();
                }
                tl->endLayout();
                for (int i = 0; i < tl->lineCount(); ++i) {
                    const QTextLine line = tl->lineAt(i);
                    const double lineTop = line.y();
                    // Qt draws a line at the given point plus the line's own offset, so that
                    // offset is taken off first. A second line at 12 that should land at 100 is
                    // drawn from 88.
                    pieces.append(
                        {y + lineTop, line.height(), [tl, i, lineTop, color](QPainter &p, double x, double top) {
                             p.setPen(color);
                             tl->lineAt(i).draw(&p, QPointF(x, top - lineTop));
                         }});
                }
                y += ly;
            }
        }
        *height = y;
        return pieces;
    }

private:
    Theme theme_;
    QPaintDevice *device_;
};

// Cells placed side by side; table rows and plain rows alike.
struct RowLayout {
    struct CellLayout {
        double x = 0;
        double width = 0;
        QList<Piece> pieces;
        double contentHeight = 0;
        VAlign valign = VAlign::Top;
        std::optional<QColor> background;
    };
    QList<CellLayout> cells;
    double left = 0;
    double padding = 0;
    double below = 0;
    std::optional<QColor> background;
    std::optional<QColor> border;
    double borderWidth = 0;
    double forcedHeight = 0;  // a split head fills the rest of its page

    // All cells share the height of the tallest one: contents of 10 and 24 with padding 4 give a
    // box of 32.
    double boxHeight() const
    {
        double h = 0;
        for (const CellLayout &c : cells)
            h = std::max(h, c.contentHeight);
        return std::max(h + 2 * padding, forcedHeight);
    }
};

// Wraps a laid-out row as a fragment that can paint itself and be split. Both functions share the
// row and leave it unchanged, so a split works on copies. The header is passed on to both halves,
// which keeps it repeating however many pages the row runs over.
Fragment rowFragment(std::shared_ptr<RowLayout> row, std::shared_ptr<Fragment> header = {})
{
    Fragment f;
    f.header = header;
    f.height = row->boxHeight() + row->below;
    // Paints from back to front: row fill, cell fills, contents, then borders, so no fill covers
    // text or lines.
    f.draw = [row](QPainter &p, double y) {
        const double h = row->boxHeight();
        if (row->background && !row->cells.isEmpty()) {
            const auto &last = row->cells.last();
            p.fillRect(QRectF(row->left, y, last.x + last.width, h), *row->background);
        }
        for (const auto &c : row->cells) {
            const QRectF box(row->left + c.x, y, c.width, h);
            if (c.background)
                p.fillRect(box, *c.background);
            // Centring uses the whole box, padding included: content of 10 in a box of 32 starts
            // at 11.
            double offset = row->padding;
            if (c.valign == VAlign::Center)
                offset = (h - c.contentHeight) / 2;
            for (const Piece &piece : c.pieces)
                if (piece.draw)
                    piece.draw(p, box.x() + row->padding, y + offset + piece.top);
        }
        if (row->border) {
            QPen pen(*row->border);
            pen.setWidthF(row->borderWidth);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            for (const auto &c : row->cells)
                p.drawRect(QRectF(row->left + c.x, y, c.width, h));
        }
    };
    // Cuts each cell on its own at a line boundary. With 50 left and padding 4 the contents may
    // use 42: of four lines of 12, three end at 36 and stay, while the fourth would end at 48 and
    // moves.
    f.split = [row, header](double available) -> std::optional<std::pair<Fragment, Fragment>> {
        const double cut = available - 2 * row->padding;
        if (cut <= 0)
            return std::nullopt;
        auto head = std::make_shared<RowLayout>(*row);
        auto tail = std::make_shared<RowLayout>(*row);
        bool kept = false;
        bool moved = false;
        for (int i = 0; i < row->cells.size(); ++i) {
            const auto &pieces = row->cells[i].pieces;
            auto &h = head->cells[i];
            auto &t = tail->cells[i];
            h.pieces.clear();
            t.pieces.clear();
            h.valign = t.valign = VAlign::Top;
            // Once one piece has moved, all after it in the cell move too, so the order of lines
            // holds. Their tops are shifted so that the first moved piece starts at 0.
            double firstMoved = -1;
            for (const Piece &piece : pieces) {
                if (firstMoved < 0 && piece.top + piece.height <= cut) {
                    h.pieces.append(piece);
                    kept = kept || piece.draw;
                } else {
                    if (firstMoved < 0)
                        firstMoved = piece.top;
                    Piece shifted = piece;
                    shifted.top -= firstMoved;
                    t.pieces.append(shifted);
                    moved = true;
                }
            }
            h.contentHeight = h.pieces.isEmpty() ? 0 : h.pieces.last().top + h.pieces.last().height;
            t.contentHeight = t.pieces.isEmpty() ? 0 : t.pieces.last().top + t.pieces.last().height;
        }
        // A cut counts only if something visible stays and something moves on. Otherwise the page
        // would get an empty box, or the second part would hold nothing.
        if (!kept || !moved)
            return std::nullopt;
        // The head is stretched over the rest of the page, and the space below the row is left to
        // the tail alone.
        head->below = 0;
        head->forcedHeight = available;
        tail->forcedHeight = 0;
        return std::make_pair(rowFragment(head, header), rowFragment(tail, header));
    };
    return f;
}

// Widths of cells given the room: fixed, intrinsic (given or natural) and
// flexible shares; non-flexible cells shrink to leave the flexible ones a quarter.
QList<double> cellWidths(const QList<Cell> &cells, double room, const Layouter &lay, double padding)
{
    QList<double> widths(cells.size(), 0);
    double used = 0;
    double flex = 0;
    for (int i = 0; i < cells.size(); ++i) {
        const Width &w = cells[i].width;
        if (w.mode == Width::Mode::Flex) {
            flex += std::max(w.value, 0.0);
            continue;
        }
        widths[i] = w.value > 0 ? w.value : lay.naturalWidth(cells[i].content) + 2 * padding;
        used += widths[i];
    }
    // With flexible cells in the row the others may take three quarters. In a room of 400, two
    // fixed cells of 200 are scaled by 0.75 to 150 each, and a flexible one gets the remaining
    // 100.
    const double limit = flex > 0 ? room * 0.75 : room;
    if (used > limit && used > 0) {
        const double k = limit / used;
        for (int i = 0; i < cells.size(); ++i)
            if (cells[i].width.mode != Width::Mode::Flex)
                widths[i] *= k;
        used = limit;
    }
    if (flex > 0)
        for (int i = 0; i < cells.size(); ++i)
            if (cells[i].width.mode == Width::Mode::Flex)
                widths[i] = (room - used) * std::max(cells[i].width.value, 0.0) / flex;
    return widths;
}

// Runs over the widths, not the cells: a row with too few cells gets empty boxes up to the last
// column, and surplus cells are dropped. xs must be as long as widths.
std::shared_ptr<RowLayout> layoutCells(const QList<Cell> &cells, const QList<double> &widths, const QList<double> &xs,
                                       double left, double padding, const Layouter &lay)
{
    auto row = std::make_shared<RowLayout>();
    row->left = left;
    row->padding = padding;
    for (int i = 0; i < widths.size(); ++i) {
        RowLayout::CellLayout c;
        c.x = xs[i];
        c.width = widths[i];
        if (i < cells.size()) {
            c.pieces = lay.layout(cells[i].content, widths[i] - 2 * padding, &c.contentHeight);
            c.valign = cells[i].valign;
            c.background = cells[i].background;
        }
        row->cells.append(c);
    }
    return row;
}

// Collects fragments through add and places them through paint. Blocks are laid out in add,
// against the device and width given at construction, so they must all be added before paint runs.
class Flow {
public:
    Flow(const PageFormat &format, const Theme &theme, QPaintDevice *device, double width, double height)
        : format_(format),
          lay_(theme, device),
          width_(width),
          pageHeight_(height)
    {}

    const Layouter &layouter() const { return lay_; }

    void add(const Block &block)
    {
        // Picks the addBlock overload for the block's type; a new kind of block needs one too, or
        // this does not compile.
        std::visit([this](const auto &b) { addBlock(b); }, block);
    }

    // Places every fragment, painting as it goes.
    QList<OutlineEntry> paint(QPainter &p, QPdfWriter &writer)
    {
        // Between the margins y runs from 0 at the top to room at the bottom.
        const double room = pageHeight_ - format_.marginTop - format_.marginBottom;
        QList<OutlineEntry> outline;
        int page = 0;
        double y = 0;
        bool freshPage = false;
        auto newPage = [&] {
            writer.newPage();
            ++page;
            y = 0;
            freshPage = true;
        };
        auto place = [&](const Fragment &f) {
            // PDF counts upwards from the foot of the page while y counts downwards. On a page 842
            // high with a top margin of 36, y = 100 becomes 706.
            if (f.outline)
                outline.append({*f.outline, page, pageHeight_ - format_.marginTop - y});
            if (f.draw)
                f.draw(p, format_.marginTop + y);
            y += f.height;
        };
        // Repeats the table head first, so y may already be above 0 afterwards.
        auto startPage = [&](const Fragment &f) {
            newPage();
            if (f.header)
                place(*f.header);
        };
        for (qsizetype i = 0; i < fragments_.size(); ++i) {
            Fragment f = fragments_[i];
            if (f.gapOnly && freshPage && y == 0)
                continue;
            // The next fragment counts with at most a quarter of the page. With a room of 700, a
            // heading of 20 before a row of 400 asks for 195 and not 420, so a tall follower does
            // not push the heading off a page with much space left.
            double need = f.height;
            if (f.keepWithNext && i + 1 < fragments_.size())
                need += std::min(fragments_[i + 1].height, room / 4);
            // A fragment that fits on no page is split where it stands.
            const bool fitsOnAPage = f.height <= room - (f.header ? f.header->height : 0);
            if (y > 0 && y + need > room && (fitsOnAPage || !f.split))
                startPage(f);
            // Taller than what is left: split at a line, or start afresh when
            // the page holds more than a repeated header.
            while (y + f.height > room && f.split) {
                auto parts = f.split(room - y);
                if (!parts) {
                    // No cut is possible and the page holds at most a repeated head, so a new page
                    // would offer no more room. Leaving the loop places the fragment as it is,
                    // past the bottom margin; without this the loop would not end. The 0.01 takes
                    // up rounding in the summed heights.
                    if (y <= (f.header ? f.header->height : 0) + 0.01)
                        break;
                    startPage(f);
                    continue;
                }
                // Each cut leaves at least one visible line behind, so the rest shrinks with every
                // turn.
                place(parts->first);
                startPage(f);
                f = parts->second;
            }
            place(f);
            freshPage = false;
        }
        return outline;
    }

private:
    // Each line becomes a fragment, so a paragraph can break across pages between any two lines.
    void addPieces(const QList<Piece> &pieces, std::optional<QString> outline, bool keep)
    {
        for (const Piece &piece : pieces) {
            Fragment f;
            f.height = piece.height;
            f.gapOnly = !piece.draw;
            const auto draw = piece.draw;
            const double x = format_.marginLeft;
            if (draw)
                f.draw = [draw, x](QPainter &p, double y) { draw(p, x, y); };
            // Empties outline after the first piece, so a heading of several lines gives one
            // bookmark.
            f.outline = std::exchange(outline, std::nullopt);
            f.keepWithNext = keep;
            fragments_.append(f);
        }
    }

    void addBlock(const Stack &stack)
    {
        double h = 0;
        addPieces(lay_.layout(stack, width_, &h), std::nullopt, false);
    }

    void addBlock(const Heading &heading)
    {
        double h = 0;
        addPieces(lay_.layout({text(heading.text, heading.style)}, width_, &h), heading.text, true);
    }

    // A band is placed whole: it has no split function. The spaces above and below lie outside the
    // fill but count in the height.
    void addBlock(const Band &band)
    {
        double contentHeight = 0;
        const auto pieces = lay_.layout(band.content, width_ - 2 * band.padding, &contentHeight);
        Fragment f;
        f.height = band.above + contentHeight + 2 * band.padding + band.below;
        f.keepWithNext = true;
        const double x = format_.marginLeft;
        const double w = width_;
        f.draw = [band, pieces, contentHeight, x, w](QPainter &p, double y) {
            const QRectF box(x, y + band.above, w, contentHeight + 2 * band.padding);
            p.fillRect(box, band.background);
            for (const Piece &piece : pieces)
                if (piece.draw)
                    piece.draw(p, x + band.padding, box.y() + band.padding + piece.top);
        };
        fragments_.append(f);
    }

    void addBlock(const Row &row)
    {
        QList<double> widths = cellWidths(row.cells, width_, lay_, 0);
        QList<double> xs;
        double used = std::accumulate(widths.begin(), widths.end(), 0.0);
        // The width left over is shared among the gaps between cells: 500 wide with two cells of
        // 150 gives one gap of 200. A single cell has no gap, and the check on the size avoids a
        // division by zero.
        double spacing = 0;
        if (row.spread == Row::Spread::SpaceBetween && row.cells.size() > 1 && used < width_)
            spacing = (width_ - used) / double(row.cells.size() - 1);
        double x = 0;
        for (double w : widths) {
            xs.append(x);
            x += w + spacing;
        }
        auto layout = layoutCells(row.cells, widths, xs, format_.marginLeft, 0, lay_);
        layout->below = row.below;
        fragments_.append(rowFragment(layout));
    }

    void addBlock(const Table &table)
    {
        // The longest row sets the number of columns, unless relative widths are given, whose
        // number then decides.
        int columns = table.header ? int(table.header->cells.size()) : 0;
        for (const TableRow &r : table.rows)
            columns = std::max(columns, int(r.cells.size()));
        if (!table.relativeWidths.isEmpty())
            columns = int(table.relativeWidths.size());
        if (columns == 0)
            return;
        QList<double> widths(columns, 0);
        if (!table.relativeWidths.isEmpty()) {
            // Relative widths share out the whole width: 1 and 3 on 400 give 100 and 300. If they
            // add up to 0, the columns are equal.
            const double sum = std::accumulate(table.relativeWidths.begin(), table.relativeWidths.end(), 0.0);
            for (int i = 0; i < columns; ++i)
                widths[i] = sum > 0 ? width_ * table.relativeWidths[i] / sum : width_ / columns;
        } else {
            // A column takes the largest claim of its cells. A given width is thus a lower bound,
            // which a longer word in the column widens.
            auto measure = [&](const TableRow &r) {
                for (int i = 0; i < std::min(columns, int(r.cells.size())); ++i) {
                    const Cell &c = r.cells[i];
                    const double w =
                        c.width.value > 0 ? c.width.value : lay_.naturalWidth(c.content) + 2 * table.padding;
                    widths[i] = std::max({widths[i], w, lay_.widestWord(c.content) + 2 * table.padding});
                }
            };
            if (table.header)
                measure(*table.header);
            for (const TableRow &r : table.rows)
                measure(r);
            // Columns are shrunk but not stretched, all by the same factor: 600 wanted on 500
            // scales each by 5/6. A narrower table keeps its width.
            const double sum = std::accumulate(widths.begin(), widths.end(), 0.0);
            if (sum > width_)
                for (double &w : widths)
                    w *= width_ / sum;
        }
        QList<double> xs;
        double x = 0;
        for (double w : widths) {
            xs.append(x);
            x += w;
        }
        auto rowOf = [&](const TableRow &r) {
            auto layout = layoutCells(r.cells, widths, xs, format_.marginLeft, table.padding, lay_);
            layout->background = r.background;
            layout->border = table.border;
            layout->borderWidth = table.borderWidth;
            return layout;
        };
        std::shared_ptr<Fragment> header;
        if (table.header) {
            Fragment h = rowFragment(rowOf(*table.header));
            // The head is not cut. Its repeated copy does not ask to be kept with the next
            // fragment, since paint places it directly ahead of a row.
            h.split = {};
            h.keepWithNext = true;
            fragments_.append(h);
            if (table.repeatHeader) {
                header = std::make_shared<Fragment>(h);
                header->keepWithNext = false;
            }
        }
        for (const TableRow &r : table.rows)
            fragments_.append(rowFragment(rowOf(r), header));
    }

    PageFormat format_;
    Layouter lay_;
    double width_;
    double pageHeight_;
    QList<Fragment> fragments_;
};

}  // namespace

struct Document::Impl {
    PageFormat format;
    Theme theme;
    QList<Block> blocks;
};

Document::Document(PageFormat format, Theme theme) : d_(std::make_unique<Impl>())
{
    d_->format = format;
    d_->theme = std::move(theme);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Document::~Document() = default;

void Document::add(Block block) { d_->blocks.append(std::move(block)); }

// Lays out and paints the blocks from scratch; they are only read, so a later call can use them
// again. Throws when the writer cannot start or finish, or when nothing was written.
QByteArray Document::save()
{
    QByteArray bytes;
    QList<OutlineEntry> outline;
    {
        // The inner scope closes painter, writer and buffer, in that order, before bytes is read
        // below.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 72 dpi a device unit equals a PDF point, which margins and bookmark positions rely
        // on.
        writer.setResolution(72);
        writer.setCreator(QString());
        const auto orientation = d_->format.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // The writer gets no margins: Flow adds its own, and coordinates then start at the paper's
        // edge.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        // This size is the upright one, so width and height are swapped for landscape: about 595
        // by 842 becomes 842 by 595.
        QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
        if (d_->format.landscape)
            page.transpose();
        const double width = page.width() - d_->format.marginLeft - d_->format.marginRight;
        Flow flow(d_->format, d_->theme, &writer, width, page.height());
        for (const Block &b : d_->blocks)
            flow.add(b);
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("The PDF writer could not start a page");
        painter.setRenderHint(QPainter::Antialiasing);
        outline = flow.paint(painter, writer);
        if (!painter.end())
            throw std::runtime_error("The PDF document could not be written");
    }
    if (bytes.isEmpty())
        throw std::runtime_error("The PDF document came out empty");
    return outline.isEmpty() ? bytes : appendOutline(bytes, outline);
}

namespace {

// The dictionary text of object n, found through the cross-reference table.
struct XrefReader {
    // Held by reference, so the bytes must outlive the reader.
    const QByteArray &pdf;
    QHash<int, qsizetype> offsets;
    QByteArray trailer;
    qsizetype startxref = -1;

    // Reads the last cross-reference table and its trailer. It knows just the plain text form;
    // where startxref leads to anything else it returns false.
    bool read()
    {
        const qsizetype sx = pdf.lastIndexOf("startxref");
        if (sx < 0)
            return false;
        bool ok = false;
        startxref = pdf.mid(sx + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || startxref <= 0 || startxref >= pdf.size() || !pdf.mid(startxref).startsWith("xref"))
            return false;
        const qsizetype trailerAt = pdf.indexOf("trailer", startxref);
        if (trailerAt < 0)
            return false;
        const QList<QByteArray> lines = pdf.mid(startxref + 4, trailerAt - startxref - 4).split('\n');
        int next = -1;
        for (QByteArray line : lines) {
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.split(' ');
            // Two fields open a section with its first object number; three describe the next
            // object in turn. After "5 2" the following two entries are objects 5 and 6. Free
            // entries are not stored but still advance the count.
            if (parts.size() == 2) {
                next = parts[0].toInt();
                continue;
            }
            if (parts.size() >= 3 && next >= 0) {
                if (parts[2] == "n")
                    offsets.insert(next, parts[0].toLongLong());
                ++next;
            }
        }
        trailer = pdf.mid(trailerAt, sx - trailerAt);
        return true;
    }

    // Gives the text between obj and endobj, or nothing for an unknown number, so the -1 of a
    // failed refAfter can be passed straight in.
    QByteArray object(int n) const
    {
        const auto it = offsets.constFind(n);
        if (it == offsets.constEnd())
            return {};
        const qsizetype end = pdf.indexOf("endobj", *it);
        if (end < 0)
            return {};
        QByteArray body = pdf.mid(*it, end - *it);
        const qsizetype open = body.indexOf("obj");
        return open < 0 ? QByteArray() : body.mid(open + 3).trimmed();
    }
};

int refAfter(const QByteArray &text, const char *key)
{
    const QRegularExpression re(
        QStringLiteral("%1\\s+(\\d+)\\s+0\\s+R").arg(QRegularExpression::escape(QLatin1String(key))));
    const auto m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Writes a PDF hex string in big-endian UTF-16, opened by its byte order mark: "A" becomes
// FEFF0041 between angle brackets. Titles in any script fit, and parentheses need no escaping.
QByteArray utf16Hex(const QString &s)
{
    QByteArray out = "<FEFF";
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + ">";
}

// The format fixes an entry at 20 bytes, so the padding and the blank before the newline must
// stay.
QByteArray xrefEntry(qsizetype offset) { return QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n"; }

}  // namespace

// Adds bookmarks as an incremental update: new objects, a new table and a new trailer go after the
// old bytes. When the PDF lacks the structure looked for here, the input comes back unchanged, so
// the document is kept without bookmarks.
QByteArray appendOutline(const QByteArray &pdf, const QList<OutlineEntry> &entries)
{
    if (entries.isEmpty())
        return pdf;
    XrefReader xref{pdf, {}, {}, -1};
    if (!xref.read())
        return pdf;
    const int root = refAfter(xref.trailer, "/Root");
    const int info = refAfter(xref.trailer, "/Info");
    const QRegularExpression sizeRe(QStringLiteral("/Size\\s+(\\d+)"));
    const auto sizeMatch = sizeRe.match(QString::fromLatin1(xref.trailer));
    if (root < 0 || !sizeMatch.hasMatch())
        return pdf;
    const int size = sizeMatch.captured(1).toInt();
    QByteArray catalog = xref.object(root);
    // The new entry is put in by cutting off the closing brackets, so the catalogue must be a
    // plain dictionary and must not have an outline yet.
    if (!catalog.startsWith("<<") || !catalog.endsWith(">>") || catalog.contains("/Outlines"))
        return pdf;
    const QByteArray pagesObject = xref.object(refAfter(catalog, "/Pages"));
    const qsizetype kidsAt = pagesObject.indexOf("/Kids");
    const qsizetype open = pagesObject.indexOf('[', kidsAt);
    const qsizetype close = pagesObject.indexOf(']', open);
    if (kidsAt < 0 || open < 0 || close < 0)
        return pdf;
    // The page references in order; an entry's page number is an index into them. This relies on a
    // page tree with a single level.
    QList<int> pages;
    const QRegularExpression refRe(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = refRe.globalMatch(QString::fromLatin1(pagesObject.mid(open + 1, close - open - 1))); it.hasNext();)
        pages.append(it.next().captured(1).toInt());

    QList<OutlineEntry> valid;
    for (const OutlineEntry &e : entries)
        if (e.page >= 0 && e.page < pages.size())
            valid.append(e);
    if (valid.isEmpty())
        return pdf;

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    // /Size is one above the highest object number, so new numbers start there. With a size of 12
    // and three entries the outline is 12, its items 13 to 15, and the new size 16.
    const int outlineRoot = size;
    const int first = size + 1;
    const int last = size + int(valid.size());
    QList<qsizetype> offsets;
    // The catalogue is written again under its old number. Readers take the newest table's offset,
    // so /Root need not change.
    const qsizetype catalogOffset = out.size();
    catalog.chop(2);
    out += QByteArray::number(root) + " 0 obj\n" + catalog + "/Outlines " + QByteArray::number(outlineRoot) +
           " 0 R\n>>\nendobj\n";
    // Offsets are gathered in the order of object numbers, since a table section gives only its
    // first number.
    offsets.append(out.size());
    out += QByteArray::number(outlineRoot) + " 0 obj\n<< /Type /Outlines /First " + QByteArray::number(first) +
           " 0 R /Last " + QByteArray::number(last) + " 0 R /Count " + QByteArray::number(valid.size()) +
           " >>\nendobj\n";
    for (int k = 0; k < valid.size(); ++k) {
        offsets.append(out.size());
        QByteArray item = QByteArray::number(first + k) + " 0 obj\n<< /Title " + utf16Hex(valid[k].title) +
                          " /Parent " + QByteArray::number(outlineRoot) + " 0 R /Dest [" +
                          QByteArray::number(pages[valid[k].page]) + " 0 R /XYZ 0 " +
                          QByteArray::number(valid[k].top, 'f', 2) + " 0]";
        // The items form a chain, so the first has no /Prev and the last no /Next.
        if (k > 0)
            item += " /Prev " + QByteArray::number(first + k - 1) + " 0 R";
        if (k + 1 < valid.size())
            item += " /Next " + QByteArray::number(first + k + 1) + " 0 R";
        out += item + " >>\nendobj\n";
    }
    const qsizetype xrefAt = out.size();
    out += "xref\n" + QByteArray::number(root) + " 1\n" + xrefEntry(catalogOffset);
    out += QByteArray::number(outlineRoot) + " " + QByteArray::number(offsets.size()) + "\n";
    for (qsizetype o : offsets)
        out += xrefEntry(o);
    out += "trailer\n<< /Size " + QByteArray::number(last + 1) + " /Root " + QByteArray::number(root) + " 0 R";
    if (info >= 0)
        out += " /Info " + QByteArray::number(info) + " 0 R";
    // /Prev leads to the old table, where a reader finds the objects not listed in the new one.
    out +=
        " /Prev " + QByteArray::number(xref.startxref) + " >>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

}  // namespace korvane::pdf
