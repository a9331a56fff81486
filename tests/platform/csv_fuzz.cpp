// Fuzz target for the CSV reader: any input reads without a fault, every field
// is valid UTF-16, and the rows written back with full quoting read the same.
// With CSV_FUZZ_STANDALONE it runs a bounded number of random inputs instead
// of libFuzzer.
#include "services/csv_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

bool validUtf16(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

QString quoted(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += u',';
            out += u'"' + QString(row[i]).replace(u'"', QStringLiteral("\"\"")) + u'"';
        }
        out += u'\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QStringList> rows = korvane::csv::readRows(text);
    for (const QStringList &row : rows) {
        if (row.isEmpty())
            std::abort();
        for (const QString &field : row)
            if (!validUtf16(field))
                std::abort();
    }
    if (korvane::csv::readRows(quoted(rows)) != rows)
        std::abort();
    return 0;
}

#ifdef CSV_FUZZ_STANDALONE
int main(int argc, char **argv)
{
    const long runs = argc > 1 ? std::atol(argv[1]) : 100000;
    std::mt19937_64 rng(4180);
    // Mostly the characters that steer the reader, some multi-byte ones and stray bytes.
    const char *pieces[] = {",", "\"",   "\"\"", "\n", "\r", "\r\n", "a", "b c", "ශ්‍රී",
                            "😀", "\xff", "\xc3", " "};
    const size_t count = sizeof pieces / sizeof *pieces;
    for (long i = 0; i < runs; ++i) {
        QByteArray input;
        const int length = int(rng() % 48);
        for (int k = 0; k < length; ++k)
            input += pieces[rng() % count];
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    }
    std::printf("%ld inputs read without a fault\n", runs);
    return 0;
}
#endif
