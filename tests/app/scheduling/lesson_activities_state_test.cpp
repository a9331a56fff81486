#include "scheduling/lesson_activities_state.h"

#include "cloud/json.h"
#include "forwarding_documents.h"
#include "deployment/deployment_settings.h"
#include "main/paths.h"
#include "teacher_fixture.h"
#include "http_stand_in.h"

#include <QMutex>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using scheduling::LessonActivitiesInputs;
using scheduling::LessonActivitiesState;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

// A null duration leaves the key out altogether, so activity("c", {}) has no duration at all.
ValueMap activity(const QString &name, const Value &duration, const QString &type = QStringLiteral("group"))
{
    ValueMap m{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
    if (!duration.isNull())
        m.insert(QStringLiteral("duration"), duration);
    return m;
}

// Two readings of one value: whole is what counts in sums, and shown is what a card displays, with
// 5 where there is no whole number. 12.0 counts as the whole number 12, and 0 is a valid duration
// that is not replaced by 5.
TEST(LessonActivityValuesTest, DurationsOfEveryKind)
{
    struct Case {
        Value duration;
        std::optional<qint64> whole;
        qint64 shown;
    };
    const std::vector<Case> cases = {
        {Value(15), 15, 15},
        {Value(), std::nullopt, 5},
        {Value(QStringLiteral("10")), std::nullopt, 5},
        {Value(12.5), std::nullopt, 5},
        {Value(12.0), 12, 12},
        {Value(ValueList{Value(3)}), std::nullopt, 5},
        {Value(std::numeric_limits<double>::infinity()), std::nullopt, 5},
        {Value(0), 0, 0},
    };
    for (const Case &c : cases) {
        // The key is set in all cases, so Value() tests a duration that is present but null.
        ValueMap m{{QStringLiteral("duration"), c.duration}};
        EXPECT_EQ(scheduling::activityDuration(m), c.whole) << c.duration.debugString().toStdString();
        EXPECT_EQ(scheduling::shownDuration(m), c.shown) << c.duration.debugString().toStdString();
    }
    EXPECT_EQ(scheduling::activitiesTotal({activity("a", 15), activity("b", 20), activity("c", 10)}), 45);
    // The 5 minutes shown for such durations are not added: text, fraction and missing all count
    // 0.
    EXPECT_EQ(
        scheduling::activitiesTotal({activity("a", QStringLiteral("10")), activity("b", 12.5), activity("c", {})}), 0);
    // Absurd values saturate instead of overflowing.
    EXPECT_EQ(scheduling::activitiesTotal({activity("a", std::numeric_limits<qint64>::max()), activity("b", 1)}),
              std::numeric_limits<qint64>::max());
}

TEST(LessonActivityValuesTest, TextsTitlesAndTypes)
{
    // Each field holds something other than the expected text: a list, a number, a null and
    // another number.
    const ValueMap odd{{QStringLiteral("materials"), ValueList{QStringLiteral("cards"), QStringLiteral("glue")}},
                       {QStringLiteral("description"), Value(7)},
                       {QStringLiteral("name"), Value()},
                       {QStringLiteral("type"), Value(3)}};
    EXPECT_EQ(scheduling::activityText(odd, QStringLiteral("materials")), QStringLiteral("[cards, glue]"));
    EXPECT_EQ(scheduling::activityText(odd, QStringLiteral("description")), QStringLiteral("7"));
    EXPECT_EQ(scheduling::activityText(odd, QStringLiteral("missing")), QString());
    // A null name falls back to the position counted from 1, so index 2 gives the number 3.
    EXPECT_EQ(scheduling::activityTitle(odd, 2), QStringLiteral("ක්රියාකාරකම 3"));
    // An empty name is still a name, so the fallback by position isn't used.
    EXPECT_EQ(scheduling::activityTitle(activity("", 1), 0), QString());
    EXPECT_EQ(scheduling::activityTypeKey(odd), QStringLiteral("individual"));

    // The last two types are not among the five known ones and get the label of the individual
    // type.
    const std::vector<std::pair<QString, QString>> labels = {
        {QStringLiteral("individual"), QStringLiteral("තනි")},
        {QStringLiteral("group"), QStringLiteral("කණ්ඩායම්")},
        {QStringLiteral("creative"), QStringLiteral("නිර්මාණාත්මක")},
        {QStringLiteral("discussion"), QStringLiteral("සාකච්ඡා")},
        {QStringLiteral("assessment"), QStringLiteral("ඇගයීම")},
        {QStringLiteral("quiz"), QStringLiteral("තනි")},
        {QStringLiteral("all"), QStringLiteral("තනි")},
    };
    for (const auto &[type, label] : labels)
        EXPECT_EQ(scheduling::activityTypeLabel(scheduling::activityTypeKey({{QStringLiteral("type"), type}})), label)
            << type.toStdString();
}

// An edit builds a new activity from the typed texts and takes over only the type from the
// original, so "extra" is lost.
TEST(LessonActivityValuesTest, AnEditKeepsExactlyFiveKeys)
{
    const ValueMap original{{QStringLiteral("name"), QStringLiteral("Pairs")},
                            {QStringLiteral("type"), QStringLiteral("creative")},
                            {QStringLiteral("extra"), QStringLiteral("kept until edited")}};
    // Texts are stored as typed: the blanks around N and the line break stay.
    const ValueMap edited = scheduling::editedActivity(original, QStringLiteral(" N "), QStringLiteral("D\nx"),
                                                       QStringLiteral("12"), QStringLiteral(""));
    EXPECT_EQ(edited, (ValueMap{{QStringLiteral("name"), QStringLiteral(" N ")},
                                {QStringLiteral("description"), QStringLiteral("D\nx")},
                                {QStringLiteral("duration"), Value(12)},
                                {QStringLiteral("type"), QStringLiteral("creative")},
                                {QStringLiteral("materials"), QStringLiteral("")}}));
    // The whole text has to be a whole number that fits. "12.5" isn't cut to 12, "1e3" isn't read
    // as 1000, and twenty digits are too many; each gives 5.
    for (const char *typed : {"abc", "", "12.5", "1e3", "99999999999999999999"})
        EXPECT_EQ(scheduling::editedActivity(original, {}, {}, QString::fromLatin1(typed), {})
                      .value(QStringLiteral("duration")),
                  Value(5))
            << typed;
    // An original without a type gets the individual one, so the type key is present after an
    // edit.
    EXPECT_EQ(scheduling::editedActivity({}, {}, {}, QStringLiteral("3"), {}).value(QStringLiteral("type")),
              Value(QStringLiteral("individual")));
}

// Commits that write a new document under the prefix fail; deletes alone pass.
// A save that deleted first and added afterwards would lose the old set here.
class RefusingNewDocuments : public ForwardingDocuments {
public:
    RefusingNewDocuments(std::shared_ptr<cloud::backend::DocumentService> inner, QString prefix)
        : ForwardingDocuments(std::move(inner)),
          prefix_(std::move(prefix))
    {}
    // Looks through the whole batch before passing anything on. One refused write refuses the
    // batch, so its deletes aren't carried out either, just as a commit succeeds or fails as one.
    void commit(const QList<cloud::wire::Write> &writes, cloud::backend::Callback<cloud::Timestamp> done) override
    {
        for (const auto &w : writes)
            if (w.kind == cloud::wire::Write::Kind::Set && w.path.startsWith(prefix_))
                return done(cloud::backend::Outcome<cloud::Timestamp>::failure(QStringLiteral("unavailable"),
                                                                               QStringLiteral("refused")));
        inner_->commit(writes, std::move(done));
    }

private:
    // Given with a closing slash by the test, so it matches documents inside the collection and
    // not another path that merely begins alike.
    QString prefix_;
};

class LessonActivitiesStateTest : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        // A fatal failure in the base SetUp doesn't end this function by itself, so it stops here
        // before using what was not set up.
        if (HasFatalFailure())
            return;
        // Kept for TearDown, because the settings outlive a single test.
        savedSettings = deploymentSettings();
        DeploymentSettings s = savedSettings;
        s.functionsBaseUrl = http.baseUrl();
        setDeploymentSettings(s);
    }
    void TearDown() override
    {
        setDeploymentSettings(savedSettings);
        TeacherFixture::TearDown();
    }

    // Subject and grade can be changed, so a test can ask for a lesson that differs from the
    // stored ones in just one key.
    static LessonActivitiesInputs fractions(const QString &subject = QStringLiteral("Maths"),
                                            const QString &grade = QStringLiteral("10"))
    {
        LessonActivitiesInputs in;
        in.lessonTitle = QStringLiteral("Fractions");
        in.subjectName = subject;
        in.gradeName = grade;
        in.periodDuration = 40;
        return in;
    }
    QString collection() const { return paths::lessonActivities(uid); }
    // Ids in the order the service answers in: the old sets first.
    void addSet(const QString &subject, const QString &grade, const ValueList &activities,
                const QString &id = cloud::Firestore::autoId())
    {
        // Writes the document directly and not through the state, so loading is tested
        // independently of saving. The optional id lets a test decide where the set stands in the
        // order of ids.
        runTask(db().collection(collection())
                    .doc(id)
                    .set({{QStringLiteral("lessonTitle"), QStringLiteral("Fractions")},
                          {QStringLiteral("subjectName"), subject},
                          {QStringLiteral("gradeName"), grade},
                          {QStringLiteral("activities"), activities}}));
    }
    // Returns the sets of all lessons in the collection, so a test also sees sets that should have
    // stayed or gone.
    QList<cloud::DocumentSnapshot> sets() { return runTask(db().collection(collection()).get()).docs; }

    HttpStandIn http;
    DeploymentSettings savedSettings;
    const QString path = QStringLiteral("/generateLessonActivities");
};

TEST_F(LessonActivitiesStateTest, LoadsTheSetOfAllThreeKeysPastSetsOfOtherSubjects)
{
    // All sets share the lesson title. The ids a0 to a5 and b sort before z, so the right set
    // comes last, and a lookup that examined only the first few sets would miss it.
    for (int i = 0; i < 6; ++i)
        addSet(QStringLiteral("Other %1").arg(i), QStringLiteral("10"), {activity("other", 1)},
               QStringLiteral("a%1").arg(i));
    // Differs from the wanted set in the grade only.
    addSet(QStringLiteral("Maths"), QStringLiteral("11"), {activity("other grade", 1)}, QStringLiteral("b"));
    addSet(QStringLiteral("Maths"), QStringLiteral("10"), {activity("mine", 15)}, QStringLiteral("z"));

    LessonActivitiesState state(fractions(), uid);
    runTask(state.load());
    ASSERT_EQ(state.activities().size(), 1);
    EXPECT_EQ(state.activities()[0].value(QStringLiteral("name")), Value(QStringLiteral("mine")));
    EXPECT_EQ(state.savedActivities(), state.activities());

    // No set for Science exists, and both lists must stay empty instead of taking a set with the
    // same title.
    LessonActivitiesState none(fractions(QStringLiteral("Science")), uid);
    runTask(none.load());
    EXPECT_TRUE(none.activities().isEmpty());
    EXPECT_TRUE(none.savedActivities().isEmpty());
}

// Generating finishes first here, as it can when the teacher is quicker than the load. The load
// must still fill the saved list, because that one describes what is stored.
TEST_F(LessonActivitiesStateTest, ALoadDoesNotOverwriteAListAlreadyFilled)
{
    addSet(QStringLiteral("Maths"), QStringLiteral("10"), {activity("saved", 15)});
    http.routes[path] = {200, "{\"result\":{\"activities\":[{\"name\":\"generated\"}]}}"};
    LessonActivitiesState state(fractions(), uid);
    runTask(state.generate());
    runTask(state.load());
    EXPECT_EQ(state.activities()[0].value(QStringLiteral("name")), Value(QStringLiteral("generated")));
    EXPECT_EQ(state.savedActivities()[0].value(QStringLiteral("name")), Value(QStringLiteral("saved")));
}

TEST_F(LessonActivitiesStateTest, SavingTwiceLeavesOneDocumentWithTheSecondList)
{
    // Same title and grade, other subject: saving must not replace it.
    addSet(QStringLiteral("Science"), QStringLiteral("10"), {activity("not touched", 1)});
    // Fractions, text durations, a list and an unknown key, to see that saving doesn't tidy up the
    // activities.
    http.routes[path] = {
        200, "{\"result\":{\"activities\":[{\"name\":\"A\",\"duration\":15,\"materials\":[\"cards\"],\"x\":1},"
             "{\"name\":\"B\",\"duration\":\"10\"},{\"name\":\"C\",\"duration\":12.5}]}}"};
    LessonActivitiesState state(fractions(), uid);
    QSignalSpy messages(&state, &LessonActivitiesState::message);
    runTask(state.generate());
    ASSERT_EQ(state.activities().size(), 3);
    runTask(state.save());
    // Removes C, so the second save has two activities and can be told from the first, which had
    // three.
    state.removeActivity(2);
    runTask(state.save());
    EXPECT_FALSE(state.saving());

    // One message for each save; a successful generate sends none.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1][0].toString(), QStringLiteral("ක්රියාකාරකම් සුරකින ලදි!"));
    QList<cloud::DocumentSnapshot> mine;
    for (const auto &doc : sets())
        if (doc.data.value(QStringLiteral("subjectName")) == Value(QStringLiteral("Maths")))
            mine.append(doc);
    EXPECT_EQ(sets().size(), 2);  // the Science set stays
    // One document after two saves shows that the second replaced the first. The assertion also
    // guards the access to mine[0].
    ASSERT_EQ(mine.size(), 1);
    const ValueMap &data = mine[0].data;
    EXPECT_EQ(data.value(QStringLiteral("lessonTitle")), Value(QStringLiteral("Fractions")));
    EXPECT_EQ(data.value(QStringLiteral("gradeName")), Value(QStringLiteral("10")));
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(data.value(QStringLiteral("createdAt"))));
    // The maps as the function gave them: other types and extra keys included.
    const ValueList stored = data.value(QStringLiteral("activities")).list();
    ASSERT_EQ(stored.size(), 2);
    // The stored map equals the one in the state, so the materials list and the text "10" went
    // through unchanged.
    EXPECT_EQ(stored[0], Value(state.activities()[0]));
    EXPECT_EQ(stored[0][QStringLiteral("materials")], Value(ValueList{QStringLiteral("cards")}));
    EXPECT_EQ(stored[1][QStringLiteral("duration")], Value(QStringLiteral("10")));
    EXPECT_EQ(state.savedActivities(), state.activities());
}

TEST_F(LessonActivitiesStateTest, AFailedSaveKeepsTheOldSet)
{
    addSet(QStringLiteral("Maths"), QStringLiteral("10"), {activity("old", 15)});
    LessonActivitiesState state(fractions(), uid);
    runTask(state.load());
    // Makes the working list differ from the stored one, so afterwards it is clear which of the
    // two survived where.
    state.replaceActivity(0, activity("new", 20));

    // Wraps the service in use, so only the writes of new sets are refused and the set stored
    // above remains reachable.
    project().useDocuments(
        std::make_shared<RefusingNewDocuments>(project().documents(), collection() + QLatin1Char('/')));
    QSignalSpy messages(&state, &LessonActivitiesState::message);
    runTask(state.save());
    // The replacement is taken away before the first ASSERT, which could otherwise end the test
    // with it still in place.
    project().useDocuments({});

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0][0].toString().startsWith(QStringLiteral("සුරැකීමේ දෝෂයක්: unavailable")))
        << messages[0][0].toString().toStdString();
    const auto left = sets();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].data.value(QStringLiteral("activities")).list().at(0)[QStringLiteral("name")],
              Value(QStringLiteral("old")));
    // The edit stays in the working list, so the teacher can try again. The saved list still shows
    // what is stored, and saving() has ended.
    EXPECT_EQ(state.activities()[0].value(QStringLiteral("name")), Value(QStringLiteral("new")));
    EXPECT_EQ(state.savedActivities()[0].value(QStringLiteral("name")), Value(QStringLiteral("old")));
    EXPECT_FALSE(state.saving());
}

// Both are silent cases. An empty list must not create an empty set, and a state without a user
// has no collection to read or write, yet its tasks must still finish.
TEST_F(LessonActivitiesStateTest, NothingIsSavedWithoutActivitiesOrUser)
{
    LessonActivitiesState empty(fractions(), uid);
    runTask(empty.save());
    LessonActivitiesState signedOut(fractions(), std::nullopt);
    runTask(signedOut.load());
    runTask(signedOut.save());
    EXPECT_TRUE(sets().isEmpty());
}

TEST_F(LessonActivitiesStateTest, TheChosenTypeIsSentAndTheAnswerReplacesEditedActivities)
{
    http.routes[path] = {200, "{\"result\":{\"activities\":[{\"name\":\"Pairs\"}]}}"};
    LessonActivitiesState state(fractions(), uid);
    runTask(state.generate());
    // The edit is there to be lost: the second answer replaces the list as a whole and isn't
    // merged with it.
    state.replaceActivity(0, activity("edited", 3));
    state.setActivityType(QStringLiteral("group"));
    runTask(state.generate());
    ASSERT_EQ(http.received.size(), 2);
    // The chosen type appears only in the second request, since it was set after the first one.
    EXPECT_EQ(
        http.received[1].body,
        QByteArray("{\"data\":{\"title\":\"Fractions\",\"subject\":\"Maths\",\"grade\":\"10\",\"competency\":\"\","
                   "\"periodDuration\":40,\"learningOutcomes\":\"\",\"teachingTechniques\":\"\","
                   "\"activityType\":\"group\"}}"));
    ASSERT_EQ(state.activities().size(), 1);
    EXPECT_EQ(state.activities()[0], (ValueMap{{QStringLiteral("name"), QStringLiteral("Pairs")}}));
    EXPECT_FALSE(state.generating());
}

// Covers the two ways a page can go away during a request: the state is closed but still exists,
// or it is deleted.
TEST_F(LessonActivitiesStateTest, AClosedStateTakesNoAnswer)
{
    StandInReply late{200, "{\"result\":{\"activities\":[{\"name\":\"late\"}]}}"};
    // Long enough for close() and delete to come before the answer.
    late.delayMs = 200;
    http.routes[path] = late;
    auto *state = new LessonActivitiesState(fractions(), uid);
    QSignalSpy messages(state, &LessonActivitiesState::message);
    auto task = state->generate();
    state->close();
    // Twice the delay, so the answer would have arrived by now if the state still took it.
    spin(400);
    EXPECT_TRUE(state->activities().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    delete state;

    // Gone before the answer: the request is dropped with it.
    http.received.clear();
    auto *gone = new LessonActivitiesState(fractions(), uid);
    auto pending = gone->generate();
    ASSERT_TRUE(waitFor([&] { return !http.received.isEmpty(); }));
    delete gone;
    // Lets the time of the held answer pass. There is nothing left to compare; the test passes if
    // nothing tries to use the deleted state.
    spin(400);
}

}  // namespace
}  // namespace korvane::test
