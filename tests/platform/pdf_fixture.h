/*
 * Builds a whole PDF in memory: it first collects the object bodies in a list, then writes them
 * out in order, noting the byte offset of each for the cross-reference table. An object's number
 * is its place in the list plus one, so references are computed before the objects they name
 * exist. The order of the appends must therefore match the numbering worked out at the start.
 */
#pragma once
// Small PDF documents written by hand for tests: A4 pages of Helvetica text
// lines and an optional outline.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

inline QByteArray makeTestPdf(const QList<QStringList> &pages, const QList<QPair<QString, int>> &outline = {})
{
    // Backslashes are doubled first; done last, that step would also double the ones just put
    // before parentheses. The text a(b) becomes a\(b\). Text must fit Latin-1, as toLatin1 cannot
    // keep other characters.
    auto escape = [](const QString &s) {
        QByteArray b = s.toLatin1();
        b.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        return b;
    };
    const int n = int(pages.size());
    // 1 catalog, 2 pages, 3 font, then per page its object and its contents,
    // then the outline root and its items.
    const int firstPage = 4;
    // With two pages, objects 4 to 7 belong to the pages, the outline root is 8 and its items
    // start at 9.
    const int outlineRoot = firstPage + 2 * n;
    QList<QByteArray> objects;
    QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R";
    if (!outline.isEmpty())
        catalog += " /Outlines " + QByteArray::number(outlineRoot) + " 0 R";
    objects << catalog + " >>";
    QByteArray kids;
    for (int i = 0; i < n; ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < n; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " +
                       QByteArray::number(firstPage + 2 * i + 1) + " 0 R >>";
        // The first baseline lies 72 pt from the left and 760 pt above the bottom. T* moves down
        // by the 30 pt leading, so the second line sits at 730.
        QByteArray content = "BT /F1 22 Tf 72 760 Td 30 TL";
        for (const QString &line : pages[i])
            content += " (" + escape(line) + ") Tj T*";
        content += " ET";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    if (!outline.isEmpty()) {
        const int first = outlineRoot + 1;
        const int last = outlineRoot + int(outline.size());
        objects << "<< /Type /Outlines /First " + QByteArray::number(first) + " 0 R /Last " + QByteArray::number(last) +
                       " 0 R /Count " + QByteArray::number(outline.size()) + " >>";
        for (int k = 0; k < outline.size(); ++k) {
            // The pair's number is a zero-based page index: 1 gives object 6. It must be below the
            // page count, or the destination names some other object.
            QByteArray item = "<< /Title (" + escape(outline[k].first) + ") /Parent " +
                              QByteArray::number(outlineRoot) + " 0 R /Dest [" +
                              QByteArray::number(firstPage + 2 * outline[k].second) + " 0 R /XYZ 0 842 0]";
            if (k > 0)
                item += " /Prev " + QByteArray::number(first + k - 1) + " 0 R";
            if (k + 1 < outline.size())
                item += " /Next " + QByteArray::number(first + k + 1) + " 0 R";
            objects << item + " >>";
        }
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so the offset points at its "n 0 obj" header.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Object 0 is the head of the free list, which is why this count and /Size are one more than
    // the number of objects. Each entry must be exactly 20 bytes, hence the padding and the space
    // before the newline.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}
