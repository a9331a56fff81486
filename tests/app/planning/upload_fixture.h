#pragma once
// The bulk upload's tests: a signed-in teacher, a documents folder inside the
// temporary folder, files written there, the open-file dialog answered and the
// stored documents read back.

#include "main/paths.h"
#include "plugins/file_selection_plugin.h"
#include "plugins/plugin_clients.h"
#include "teacher_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace korvane::test {

class UploadFixture : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The documents folder follows HOME on this platform.
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        QDir().mkpath(documentsDir());
    }
    void TearDown() override
    {
        file_selection::setDialogAnswerForTesting({});
        plugins::setMessenger(nullptr);
        qputenv("HOME", oldHome);
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
        TeacherFixture::TearDown();
    }

    QString documentsDir() const { return dir.filePath(QStringLiteral("home/Documents")); }

    // The file in the temporary folder (or at an absolute path); its path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QFileInfo(name).isAbsolute() ? name : dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    static QByteArray header()
    {
        return "Subject,Grade,Term,Competency_No,Competency,Competency_Level,Main_Lesson_Title,Sub_Lesson_Topic,"
               "Periods";
    }
    // Three accepted rows (1, 5, 6) and three skipped ones, with a byte-order mark and CR LF.
    static QByteArray mixedRows()
    {
        return "\xEF\xBB\xBF" + header() +
               "\r\n"
               "Sinhala,1,1,1,C,Level 1,Main,Topic A,2\r\n"
               "a,b,c,d,e,f,g,h\r\n"
               "\r\n"
               ",,,,,,,,\r\n"
               ",,,,,,,,,x\r\n"
               "S,1,1,1,C,L2,M,Topic B,2.5\r\n";
    }
    // Lessons of a 12-row file, for a preview that shows "... and n more".
    static QByteArray manyRows(int n)
    {
        QByteArray out = header() + "\n";
        for (int i = 1; i <= n; ++i)
            out += "ගණිතය,10,1," + QByteArray::number(i) + ",භාග,නිපුණතා මට්ටම " + QByteArray::number(i) + ".1,භාග,පාඩම " +
                   QByteArray::number(i) + "," + QByteArray::number(1 + i % 3) + "\n";
        return out;
    }

    QList<cloud::DocumentSnapshot> collection(const QString &path) { return runTask(db().collection(path).get()).docs; }
    QList<cloud::DocumentSnapshot> uploaded() { return collection(paths::uploadedLessons(uid)); }
    QList<cloud::DocumentSnapshot> plans() { return collection(paths::userTermPlans(uid)); }

    // The open-file dialog served in-process and answered by answerDialog().
    void useFileDialog()
    {
        veyra::Engine &engine = project().engine();
        FileSelectionPluginRegisterWithRegistrar(
            reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("FileSelectionPlugin"))));
        plugins::setMessenger(engine.appMessenger());
    }
    void answerDialog(std::optional<QStringList> paths)
    {
        file_selection::setDialogAnswerForTesting([this, paths](const file_selection::DialogRequest &r) {
            dialogRequests.append(r);
            return paths;
        });
    }

    QList<file_selection::DialogRequest> dialogRequests;
    QByteArray oldHome;
    QByteArray oldConfig;
};

}  // namespace korvane::test
