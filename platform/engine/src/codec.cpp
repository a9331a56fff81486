/*
 * Turns a Value tree into bytes and back. Encoding recurses through the tree and appends a tag
 * byte and payload for each node to one buffer; decoding moves a single cursor over the input by
 * the same grammar and gives up at the first failure. Extension names are the one piece of shared
 * state, guarded by a lock, and a name must be registered before a value using it can be decoded,
 * though encoding does not check this.
 */
#include "veyra/codec.h"

#include <QReadWriteLock>
#include <QStringDecoder>
#include <cstring>

namespace veyra {
namespace {

// Wire tags. Integers and doubles are little-endian, sizes are LEB128 varints.
enum Tag : quint8 {
    // These numbers go out on the wire, so renumbering them makes bytes encoded earlier decode
    // wrongly. Null and the two booleans are complete in their tag, with no payload.
    TagNull = 0,
    TagFalse = 1,
    TagTrue = 2,
    TagInt = 3,
    TagDouble = 4,
    TagString = 5,
    TagBytes = 6,
    TagList = 7,
    TagMap = 8,
    TagExt = 9,
};

// One lock serves all Codec objects. As a function-local static it is built on first use, so
// registration during static initialisation finds it ready.
QReadWriteLock &registryLock()
{
    static QReadWriteLock lock;
    return lock;
}

// Writes seven bits per byte, lowest first, with the high bit meaning that more follow: 300
// becomes AC 02, and anything below 128 takes one byte.
void putVarint(QByteArray &out, quint64 n)
{
    while (n >= 0x80) {
        out.append(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

// Shifting instead of copying memory gives the same bytes on any host byte order.
void putFixed(QByteArray &out, quint64 bits)
{
    char buf[8];
    for (int i = 0; i < 8; ++i)
        buf[i] = char((bits >> (8 * i)) & 0xff);
    out.append(buf, 8);
}

void putString(QByteArray &out, const QString &s)
{
    const QByteArray u = s.toUtf8();
    // The size counts UTF-8 bytes, not QString characters: a lone é is written with size 2.
    putVarint(out, quint64(u.size()));
    out.append(u);
}

void encodeInto(QByteArray &out, const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null: out.append(char(TagNull)); break;
    case Value::Type::Bool: out.append(char(v.toBool() ? TagTrue : TagFalse)); break;
    case Value::Type::Int:
        out.append(char(TagInt));
        putFixed(out, quint64(v.toInt()));
        break;
    case Value::Type::Double: {
        out.append(char(TagDouble));
        double d = v.toDouble();
        quint64 bits;
        // Copies the bit pattern, so negative zero and NaN survive the trip; a pointer cast would
        // be undefined behaviour.
        std::memcpy(&bits, &d, 8);
        putFixed(out, bits);
        break;
    }
    case Value::Type::String:
        out.append(char(TagString));
        putString(out, v.toString());
        break;
    case Value::Type::Bytes: {
        out.append(char(TagBytes));
        const QByteArray b = v.toBytes();
        putVarint(out, quint64(b.size()));
        out.append(b);
        break;
    }
    case Value::Type::List:
        out.append(char(TagList));
        putVarint(out, quint64(v.list().size()));
        for (const Value &e : v.list())
            encodeInto(out, e);
        break;
    case Value::Type::Map:
        out.append(char(TagMap));
        putVarint(out, quint64(v.map().size()));
        for (auto it = v.map().begin(); it != v.map().end(); ++it) {
            putString(out, it.key());
            encodeInto(out, it.value());
        }
        break;
    case Value::Type::Ext:
        out.append(char(TagExt));
        putString(out, v.ext().name);
        putVarint(out, quint64(v.ext().args.size()));
        for (const Value &e : v.ext().args)
            encodeInto(out, e);
        break;
    }
}

// A cursor over borrowed bytes, which must outlive it. Reads check the bytes left before moving p,
// so p never passes end.
struct Reader {
    const uchar *p;
    const uchar *end;
    const Codec *codec;
    QString error;

    // Keeps the first message and returns false, so a failing read can end with return fail(...)
    // and the callers above just pass false on.
    bool fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }
    qint64 remaining() const { return end - p; }

    bool varint(quint64 &n)
    {
        n = 0;
        // Accepts at most ten bytes, with shifts from 0 to 63. If the tenth still has its high bit
        // set the loop ends in an error, before a shift of 70 could be undefined.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= end)
                return fail(QStringLiteral("truncated size"));
            const uchar b = *p++;
            n |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return true;
        }
        return fail(QStringLiteral("size too long"));
    }
    // A count of items, each at least one byte: more than what is left is corrupt.
    bool count(quint64 &n)
    {
        if (!varint(n))
            return false;
        if (n > quint64(remaining()))
            return fail(QStringLiteral("count exceeds input"));
        return true;
    }
    bool fixed(quint64 &bits)
    {
        if (remaining() < 8)
            return fail(QStringLiteral("truncated number"));
        bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= quint64(p[i]) << (8 * i);
        p += 8;
        return true;
    }
    bool raw(QByteArray &out)
    {
        quint64 n;
        if (!varint(n))
            return false;
        // Compares with the bytes left instead of forming p + n, which could overflow for a huge
        // n.
        if (n > quint64(remaining()))
            return fail(QStringLiteral("truncated data"));
        // This constructor copies, so the decoded value does not depend on the input buffer.
        out = QByteArray(reinterpret_cast<const char *>(p), qsizetype(n));
        p += n;
        return true;
    }
    bool string(QString &out)
    {
        quint64 n;
        if (!varint(n))
            return false;
        if (n > quint64(remaining()))
            return fail(QStringLiteral("truncated data"));
        // Exactly the text that was encoded: a leading U+FEFF is a character, not a mark to drop.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // The conversion to QString does the actual decoding, so hasError() can be asked only
        // after this assignment.
        out = decoder.decode(QByteArrayView(p, qsizetype(n)));
        if (decoder.hasError())
            return fail(QStringLiteral("invalid UTF-8"));
        p += n;
        return true;
    }

    bool value(Value &out, int depth)
    {
        // The root has depth 0 and each nested item one more, which bounds the recursion on
        // corrupt input. The encoder has no such limit, so a deeper value encodes but does not
        // decode.
        if (depth > Codec::kMaxDepth)
            return fail(QStringLiteral("nesting too deep"));
        if (p >= end)
            return fail(QStringLiteral("truncated value"));
        const uchar tag = *p++;
        switch (tag) {
        case TagNull: out = Value(); return true;
        case TagFalse: out = Value(false); return true;
        case TagTrue: out = Value(true); return true;
        case TagInt: {
            quint64 bits;
            if (!fixed(bits))
                return false;
            // The cast restores the sign: eight FF bytes give -1.
            out = Value(qint64(bits));
            return true;
        }
        case TagDouble: {
            quint64 bits;
            if (!fixed(bits))
                return false;
            double d;
            std::memcpy(&d, &bits, 8);
            out = Value(d);
            return true;
        }
        case TagString: {
            QString s;
            if (!string(s))
                return false;
            out = Value(s);
            return true;
        }
        case TagBytes: {
            QByteArray b;
            if (!raw(b))
                return false;
            out = Value(b);
            return true;
        }
        case TagList: {
            quint64 n;
            if (!count(n))
                return false;
            ValueList l;
            // count() has already limited n to the bytes left, so a corrupt size cannot trigger a
            // huge allocation.
            l.reserve(qsizetype(n));
            for (quint64 i = 0; i < n; ++i) {
                Value e;
                if (!value(e, depth + 1))
                    return false;
                l.append(std::move(e));
            }
            out = Value(l);
            return true;
        }
        case TagMap: {
            quint64 n;
            if (!count(n))
                return false;
            ValueMap m;
            for (quint64 i = 0; i < n; ++i) {
                QString k;
                Value e;
                // The short circuit also fixes the order: the key is read before its value, as on
                // the wire.
                if (!string(k) || !value(e, depth + 1))
                    return false;
                // Inserting an existing key replaces its value and leaves the size as it was,
                // which is how a duplicate shows: with a, a the size stays 1 and decoding fails.
                const qsizetype before = m.size();
                m.insert(m.cend(), std::move(k), std::move(e));  // encoder writes keys in order
                if (m.size() == before)
                    return fail(QStringLiteral("duplicate map key"));
            }
            out = Value(m);
            return true;
        }
        case TagExt: {
            Extension x;
            if (!string(x.name))
                return false;
            // Checked before the arguments, so an unknown name is reported as such and not as some
            // error further on.
            if (!codec->knowsExtension(x.name))
                return fail(QStringLiteral("unknown extension type: ") + x.name);
            quint64 n;
            if (!count(n))
                return false;
            for (quint64 i = 0; i < n; ++i) {
                Value e;
                if (!value(e, depth + 1))
                    return false;
                x.args.append(std::move(e));
            }
            out = Value(x);
            return true;
        }
        default: return fail(QStringLiteral("unknown tag %1").arg(tag));
        }
    }
};

}  // namespace

// The instance the message envelopes use; names registered on it stay for the life of the process.
Codec &Codec::standard()
{
    static Codec codec;
    return codec;
}

void Codec::registerExtension(const QString &name)
{
    QWriteLocker lock(&registryLock());
    extensions_.insert(name);
}

bool Codec::knowsExtension(const QString &name) const
{
    // Held for one lookup, not for a whole decode, so a name registered on another thread can
    // become known between two extensions of the same input.
    QReadLocker lock(&registryLock());
    return extensions_.contains(name);
}

QByteArray Codec::encode(const Value &v) const
{
    QByteArray out;
    encodeInto(out, v);
    return out;
}

std::optional<Value> Codec::decode(const QByteArray &bytes, QString *error) const
{
    Reader r{reinterpret_cast<const uchar *>(bytes.constData()),
             reinterpret_cast<const uchar *>(bytes.constData()) + bytes.size(),
             this,
             {}};
    Value v;
    if (r.value(v, 0)) {
        // The input must be exactly one value: 00 00 reads a null and then fails on the second
        // byte, while empty input fails earlier as a truncated value.
        if (r.p == r.end)
            return v;
        r.fail(QStringLiteral("trailing bytes"));
    }
    // Written only on failure; after a success the caller's string is unchanged.
    if (error)
        *error = r.error;
    return std::nullopt;
}

}  // namespace veyra
