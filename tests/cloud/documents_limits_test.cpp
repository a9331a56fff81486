// The cloud service's limits on writes: each at its edge and one past it,
// refused before anything is applied, with a message naming the limit.
#include "documents_fixture.h"

using namespace korvane::test;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using cloud::wire::Write;

namespace {

// Wraps the leaf from the inside out: depth 2 gives {"d": {"d": 1}}, and depth 0 gives the leaf
// itself.
Value nestedMaps(int depth, Value leaf = Value(1))
{
    for (int i = 0; i < depth; ++i)
        leaf = Value(ValueMap{{"d", leaf}});
    return leaf;
}

// Maps and lists by turns, depth containers in all.
Value nestedMixed(int depth)
{
    Value v(1);
    // The innermost container is a list, so an even depth ends with a map outside and an odd depth
    // with a list. Depth 2 gives {"m": [1]}. No list directly holds another list.
    for (int i = 0; i < depth; ++i)
        v = i % 2 ? Value(ValueMap{{"m", v}}) : Value(ValueList{v});
    return v;
}

// A path of n segments takes 2n - 1 bytes. 700 segments make 1,399 bytes and so meet the depth
// limit, while 100,000 make 199,999 and are refused for length.
QString dotted(int segments) { return QStringList(segments, QStringLiteral("a")).join(QLatin1Char('.')); }

struct Case {
    const char *name;
    Write write;
    const char *named;  // what the message must name; empty when the write is allowed
};

class DocumentLimits : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so every test starts with its own project
    // and this one document, written without the policy.
    DocumentLimits() { h.seed("users/u1/t/base", {{"keep", 1}}); }

    // An empty result means the commit was accepted.
    std::optional<cloud::backend::ServiceError> commit(const QList<Write> &writes)
    {
        return awaitService<cloud::Timestamp>([&](auto done) { h.service->commit(writes, done); }).error;
    }
    cloud::DocumentSnapshot read(const QString &path)
    {
        return awaitService<cloud::DocumentSnapshot>([&](auto done) { h.service->get(path, done); }).value;
    }

    DocumentsHarness h;
};

}  // namespace

TEST_F(DocumentLimits, EachLimitAtItsEdgeAndPastIt)
{
    using K = Write::Kind;
    // The update and merge cases aim at the seeded document, so that an update is not refused
    // merely because its document is missing.
    const QString base = "users/u1/t/base";
    // 500 times 3 is 1,500 bytes. One more letter makes 1,503, which shows that bytes are counted
    // and not characters: 501 characters would be well within the limit.
    const QString sinhala500 = QString(500, QChar(0x0D9A));  // three bytes each in UTF-8
    // A nested path counts its dots: 700 + 1 + 799 is 1,500. Depth counts containers below the
    // document, so an update path of 21 segments makes 20 maps and passes; 20 segments holding two
    // maps make 19 + 2 = 21 and fail, as does a union whose list holds a value 20 deep. The prefix
    // "users/u1/t/" is 11 bytes, hence the 11 taken from name lengths. The string just under 1 MiB
    // leaves 64 bytes for names and overhead; a full 1 MiB string leaves none.
    const Case cases[] = {
        {"field name of 1,500 bytes", {K::Set, "users/u1/t/a", {{QString(1500, 'f'), 1}}}, ""},
        {"field name of 1,501 bytes", {K::Set, "users/u1/t/a", {{QString(1501, 'f'), 1}}}, "1500 bytes"},
        {"Sinhala field name of 1,500 bytes", {K::Set, "users/u1/t/a", {{sinhala500, 1}}}, ""},
        {"Sinhala field name of 1,503 bytes",
         {K::Set, "users/u1/t/a", {{sinhala500 + QChar(0x0D9A), 1}}},
         "1500 bytes"},
        {"nested field path of 1,500 bytes",
         {K::Set, "users/u1/t/a", {{QString(700, 'p'), ValueMap{{QString(799, 'q'), 1}}}}},
         ""},
        {"nested field path of 1,501 bytes",
         {K::Set, "users/u1/t/a", {{QString(700, 'p'), ValueMap{{QString(800, 'q'), 1}}}}},
         "1500 bytes"},
        {"map keys inside an array continue the path",
         {K::Set, "users/u1/t/a", {{QString(1000, 'p'), ValueList{ValueMap{{QString(500, 'q'), 1}}}}}},
         "1500 bytes"},
        {"update path of 1,501 bytes", {K::Update, base, {{QString(1501, 'u'), 1}}}, "1500 bytes"},
        {"update path of 100,000 segments", {K::Update, base, {{dotted(100000), 1}}}, "1500 bytes"},
        {"update path of 700 segments", {K::Update, base, {{dotted(700), 1}}}, "20 deep"},
        {"maps 20 deep", {K::Set, "users/u1/t/a", {{"d", nestedMaps(20)}}}, ""},
        {"maps 21 deep", {K::Set, "users/u1/t/a", {{"d", nestedMaps(21)}}}, "20 deep"},
        {"maps and arrays 20 deep", {K::Set, "users/u1/t/a", {{"x", nestedMixed(20)}}}, ""},
        {"maps and arrays 21 deep", {K::Set, "users/u1/t/a", {{"x", nestedMixed(21)}}}, "20 deep"},
        {"merge 21 deep", {K::Merge, base, {{"d", nestedMaps(21)}}}, "20 deep"},
        {"update path of 21 segments", {K::Update, base, {{dotted(21), 1}}}, ""},
        {"update path of 22 segments", {K::Update, base, {{dotted(22), 1}}}, "20 deep"},
        {"update path of 20 segments holding two maps", {K::Update, base, {{dotted(20), nestedMaps(2)}}}, "20 deep"},
        {"array union of a list 21 deep",
         {K::Update, base, {{"l", cloud::FieldValue::arrayUnion({nestedMixed(20)})}}},
         "20 deep"},
        {"document name of 6,144 bytes", {K::Set, "users/u1/t/" + QString(6144 - 11, 'n'), {{"v", 1}}}, ""},
        {"document name of 6,145 bytes", {K::Set, "users/u1/t/" + QString(6145 - 11, 'n'), {{"v", 1}}}, "6144 bytes"},
        {"document id of 200,000 characters", {K::Set, "users/u1/t/" + QString(200000, 'n'), {{"v", 1}}}, "6144 bytes"},
        {"delete with a name of 6,145 bytes", {K::Delete, "users/u1/t/" + QString(6145 - 11, 'n'), {}}, "6144 bytes"},
        {"document of 1 MiB less a little", {K::Set, "users/u1/t/a", {{"s", QString(1024 * 1024 - 64, 's')}}}, ""},
        {"document past 1 MiB", {K::Set, "users/u1/t/a", {{"s", QString(1024 * 1024, 's')}}}, "1048576 bytes"},
    };
    // Every case is committed alone, so one refusal cannot hide another.
    for (const Case &c : cases) {
        const auto error = commit({c.write});
        if (!*c.named) {
            EXPECT_FALSE(error) << c.name << ": " << error->message.toStdString();
            continue;
        }
        // Must stop the test here when there is no error, because the next lines read through it.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code, "invalid-argument") << c.name;
        EXPECT_TRUE(error->message.contains(QLatin1String(c.named))) << c.name << ": " << error->message.toStdString();
        EXPECT_LT(error->message.size(), 400) << c.name << ": the message shows long names cut";
    }
    // The refused writes left the document as it was, and it reads back.
    const auto doc = read(base);
    EXPECT_TRUE(doc.exists);
    EXPECT_EQ(doc.get("keep"), Value(1));
    // The refused array union would have created this field.
    EXPECT_FALSE(doc.data.contains("l"));
}

TEST_F(DocumentLimits, ADocumentThatWouldGrowPastTheLimitIsLeftAsItWas)
{
    // 600 KiB is within the limit by itself. The second merge is too, but together they make 1,200
    // KiB against 1,024, so the size has to be measured on the merged document and not on the
    // write.
    ASSERT_FALSE(commit({{Write::Kind::Merge, "users/u1/t/base", {{"a", QString(600 * 1024, 'a')}}}}));
    const auto error = commit({{Write::Kind::Merge, "users/u1/t/base", {{"b", QString(600 * 1024, 'b')}}}});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, "invalid-argument");
    const auto doc = read("users/u1/t/base");
    // The first merge must survive the refusal of the second.
    EXPECT_EQ(doc.get("a").toString().size(), 600 * 1024);
    EXPECT_FALSE(doc.data.contains("b"));
}

TEST_F(DocumentLimits, OneWritePastALimitRefusesTheWholeBatch)
{
    // The faulty write is last, behind a valid set and a valid delete. Applying writes one by one
    // would create x and remove base before reaching it.
    const auto error = commit({{Write::Kind::Set, "users/u1/t/x", {{"v", 1}}},
                               {Write::Kind::Delete, "users/u1/t/base", {}},
                               {Write::Kind::Set, "users/u1/t/y", {{"d", nestedMaps(21)}}}});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, "invalid-argument");
    EXPECT_FALSE(read("users/u1/t/x").exists);
    EXPECT_TRUE(read("users/u1/t/base").exists);
}

TEST_F(DocumentLimits, TheAppHearsTheLimitByName)
{
    try {
        // Goes through the client and the bridge, where a refusal arrives as an exception. 30
        // segments are 59 bytes, so depth is the one limit this path breaks.
        runTask(h.db->doc("users/u1/t/base").update({{dotted(30), 1}}));
        ADD_FAILURE() << "accepted";
    } catch (const cloud::FirestoreException &e) {
        EXPECT_EQ(e.code(), "invalid-argument");
        EXPECT_TRUE(e.message().contains("20 deep")) << e.message().toStdString();
    }
}
