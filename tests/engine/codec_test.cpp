/*
 * These tests send values through encode and decode and compare the result in both content and
 * type, then feed damaged or hostile bytes to decode. A decode that fails must return no value and
 * also fill in the reason string. All tests share one codec instance, so an extension name
 * registered in one of them stays registered for the rest of the process.
 */
#include "veyra/codec.h"

#include <gtest/gtest.h>

using namespace veyra;

namespace {

// The lambda initialises a function-local static, so the extension is registered once, on the
// first call. Going through this helper instead of Codec::standard() makes sure the name is known
// before anything is decoded.
Codec &codec()
{
    static Codec &c = []() -> Codec & {
        Codec::standard().registerExtension(QStringLiteral("test.stamp"));
        return Codec::standard();
    }();
    return c;
}

struct RoundTrip {
    const char *name;
    Value value;
};

}  // namespace

TEST(Codec, RoundTripsEveryKindOfValue)
{
    ValueMap nested{{"inner", ValueMap{{"list", ValueList{1, 2.5, "x", ValueList{}}}}}, {"empty", ValueMap{}}};
    const RoundTrip cases[] = {
        {"null", Value()},
        {"true", Value(true)},
        {"false", Value(false)},
        {"int one", Value(1)},
        {"double one", Value(1.0)},
        {"int min", Value(std::numeric_limits<qint64>::min())},
        {"int max", Value(std::numeric_limits<qint64>::max())},
        {"negative double", Value(-0.125)},
        {"empty string", Value(QString())},
        {"sinhala", Value(QStringLiteral("ශ්‍රී ලංකාව · කාලසටහන"))},
        {"bytes with nul", Value(QByteArray("a\0b\0", 4))},
        {"empty bytes", Value(QByteArray())},
        {"empty list", Value(ValueList{})},
        {"empty map", Value(ValueMap{})},
        {"nested", Value(nested)},
        {"extension", Value(Extension{QStringLiteral("test.stamp"), {Value(qint64(1700000000)), Value(5)}})},
    };
    for (const auto &c : cases) {
        auto back = codec().decode(codec().encode(c.value));
        ASSERT_TRUE(back.has_value()) << c.name;
        EXPECT_EQ(*back, c.value) << c.name;
        // Compares the type on its own, so a value that came back equal but as another kind would
        // still be caught.
        EXPECT_EQ(back->type(), c.value.type()) << c.name;
    }
}

TEST(Codec, IntegerAndDoubleStayApart)
{
    auto i = codec().decode(codec().encode(Value(1)));
    auto d = codec().decode(codec().encode(Value(1.0)));
    ASSERT_TRUE(i && d);
    EXPECT_TRUE(i->isInt());
    EXPECT_TRUE(d->isDouble());
    EXPECT_NE(*i, *d);
}

TEST(Codec, RefusesBadInputWithAnError)
{
    // A map, a list, a text, an integer and a double together, so that the cuts below fall inside
    // different kinds of value.
    const QByteArray good = codec().encode(Value(ValueMap{{"k", ValueList{"text", 42, 3.5}}}));
    // Every proper prefix is truncated.
    for (int n = 0; n < good.size(); ++n) {
        QString why;
        EXPECT_FALSE(codec().decode(good.left(n), &why).has_value()) << n;
        EXPECT_FALSE(why.isEmpty()) << n;
    }
    struct Bad {
        const char *name;
        QByteArray bytes;
    };
    // The explicit lengths keep zero bytes that a C string would end at. In the string case the
    // literal is split before abc, because a, b and c are hex digits and would be read as part of
    // the \x10 escape.
    const Bad bad[] = {
        {"unknown tag", QByteArray("\x7f", 1)},
        {"trailing bytes", good + QByteArray(1, '\0')},
        {"huge list count", QByteArray("\x07\xff\xff\xff\xff\x0f", 6)},
        {"string longer than input", QByteArray("\x05\x10"
                                                "abc",
                                                5)},
        {"invalid utf-8", QByteArray("\x05\x02\xc3\x28", 4)},
        {"unregistered extension", codec().encode(Value(Extension{QStringLiteral("nobody.knows"), {}}))},
        {"duplicate key", QByteArray("\x08\x02\x01k\x00\x01k\x00", 8)},
        {"overlong varint", QByteArray("\x06\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01", 12)},
    };
    for (const auto &b : bad) {
        QString why;
        EXPECT_FALSE(codec().decode(b.bytes, &why).has_value()) << b.name;
        EXPECT_FALSE(why.isEmpty()) << b.name;
    }
}

TEST(Codec, RefusesNestingDeeperThanTheLimit)
{
    // Starts with one list and wraps it kMaxDepth + 5 times, which gives kMaxDepth + 6 nested
    // lists. Encoding has to accept that depth, since the refusal is expected from decode.
    Value v = Value(ValueList{});
    for (int i = 0; i < Codec::kMaxDepth + 5; ++i)
        v = Value(ValueList{v});
    QString why;
    EXPECT_FALSE(codec().decode(codec().encode(v), &why).has_value());
    EXPECT_TRUE(why.contains(QStringLiteral("deep")));
}

TEST(Codec, DecodesTextsExactlyWithALeadingByteOrderMark)
{
    // QString::fromUtf8 drops a leading byte order mark. With that loss the first case would come
    // back as plain hello, and the two map keys, which differ only by the mark, would become the
    // same key.
    const QString bom = QStringLiteral("\ufeff");
    const Value cases[] = {
        Value(bom + "hello"),
        Value(bom),
        Value(bom + bom + "x"),
        Value(ValueMap{{bom + "k", 1}, {"k", 2}}),
        Value(Extension{bom + "test.stamp", {}}),
    };
    // The name with the mark is a different name from the one codec() registers, and decode
    // refuses names it does not know.
    codec().registerExtension(bom + "test.stamp");
    for (const Value &v : cases) {
        QString why;
        const auto back = codec().decode(codec().encode(v), &why);
        ASSERT_TRUE(back) << why.toStdString();
        EXPECT_EQ(*back, v);
    }
}
