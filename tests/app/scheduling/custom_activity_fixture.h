/*
 * Gives the activity-set tests their shared steps: opening the activity dialog, filling the
 * editor's form and planting stored sets. The helpers drive the widgets through clicks and field
 * texts, then wait for the result, so a test can check the state right after a call. An activity
 * goes from the editor's add button through the dialog into the editor's list. Sets seeded into
 * the document store share the path that storedSets() reads back, which depends on the signed-in
 * user's id.
 */
#pragma once
// A signed-in teacher on a local project with the activity-set screens, and
// the few ways the tests reach into them.

#include "main/paths.h"
#include "teacher_fixture.h"
#include "scheduling/create_custom_activity_page.h"
#include "toolkit/wrapping_text.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/message_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace korvane::test {

class CustomActivityFixture : public TeacherFixture {
protected:
    using Dialog = scheduling::ActivityDialog;
    using Editor = scheduling::CreateCustomActivityPage;
    using Saved = scheduling::SavedCustomActivitiesPage;

    QString setsPath() const { return paths::customActivities(uid); }
    QList<cloud::DocumentSnapshot> storedSets() { return runTask(db().collection(setsPath()).get()).docs; }

    // The widget with the object name under root (the first one).
    template <typename T = QWidget>
    static T *named(QWidget *root, const QString &name)
    {
        return root->findChild<T *>(name);
    }
    template <typename T = QWidget>
    static QList<T *> allNamed(QWidget *root, const QString &name)
    {
        return root->findChildren<T *>(name);
    }
    // The texts of the shown labels of that name.
    static QStringList texts(QWidget *root, const QString &name)
    {
        // Visibility is asked relative to root, so the answer does not depend on root itself being
        // on screen. Widgets that are neither a QLabel nor a WrappingText are passed over.
        QStringList out;
        for (QWidget *w : allNamed(root, name)) {
            if (!w->isVisibleTo(root))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w))
                out << label->text();
            else if (auto *clamped = qobject_cast<toolkit::WrappingText *>(w))
                out << clamped->text();
        }
        return out;
    }
    static bool waitMessage(const QString &text)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }

    // Clicks the button and waits for the activity dialog it opens.
    static Dialog *openDialog(QAbstractButton *button)
    {
        button->click();
        Dialog *dialog = nullptr;
        // The cast gives null for another kind of modal, so the wait goes on until an
        // ActivityDialog is on top. After a timeout the caller gets null and must check it.
        waitFor([&] { return (dialog = qobject_cast<Dialog *>(toolkit::testing::topModal())) != nullptr; });
        if (!dialog)
            ADD_FAILURE() << "no activity dialog opened";
        return dialog;
    }

    struct NewActivity {
        QString name;
        QString minutes = QStringLiteral("10");
        QString type;  // empty: the dialog's own choice
        QString description;
        QString materials;
    };
    // Adds an activity through the dialog, as a teacher would.
    static void addActivity(Editor *editor, const NewActivity &a)
    {
        // Confirming closes the dialog and may delete it, hence the guarded pointer. The ASSERT
        // lines end this helper alone; the calling test runs on.
        QPointer<Dialog> dialog = openDialog(editor->addActivityButton());
        ASSERT_TRUE(dialog);
        dialog->nameField()->setText(a.name);
        dialog->descriptionEdit()->setPlainText(a.description);
        dialog->minutesField()->setText(a.minutes);
        dialog->materialsField()->setText(a.materials);
        if (!a.type.isEmpty())
            for (QPushButton *chip : dialog->typeChips())
                if (chip->property("typeKey").toString() == a.type)
                    chip->click();
        // Success is measured as one more activity than before the click, so a name the dialog
        // refuses, such as a blank one, makes this helper fail.
        const qsizetype before = editor->activities().size();
        dialog->confirmButton()->click();
        ASSERT_TRUE(waitFor([&] { return editor->activities().size() == before + 1; }));
    }

    static void chooseGrade(Editor *editor, const QString &grade)
    {
        toolkit::DropDown *dropDown = editor->gradeDropDown();
        const int index = dropDown->findText(grade);
        ASSERT_GE(index, 0);
        dropDown->setCurrentIndex(index);
        // As with a QComboBox, setting the index in code does not emit activated, the signal of a
        // user's choice, so it is sent by hand.
        emit dropDown->activated(index);
    }
    static void clickChip(const QList<QPushButton *> &chips, const QString &key)
    {
        for (QPushButton *chip : chips)
            if (chip->property("typeKey").toString() == key)
                return chip->click();
        ADD_FAILURE() << "no chip " << key.toStdString();
    }
    static void fillForm(Editor *editor, const QString &title, const QString &grade, const QString &subject,
                         const QString &size)
    {
        editor->titleField()->setText(title);
        // An empty grade leaves the drop-down untouched, which is how a test gets a form without a
        // choice; the other fields are set even to empty text.
        if (!grade.isEmpty())
            chooseGrade(editor, grade);
        editor->subjectField()->setText(subject);
        editor->classSizeField()->setText(size);
    }

    // A stored set written as another client might have left it.
    void seedSet(const QString &id, cloud::ValueMap data, qint64 secondsAgo = 60)
    {
        if (!data.contains(QStringLiteral("createdAt")))
            data.insert(QStringLiteral("createdAt"),
                        cloud::Timestamp::fromDateTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo)).toValue());
        documents->seed(setsPath() + QLatin1Char('/') + id, data);
    }
};

}  // namespace korvane::test
