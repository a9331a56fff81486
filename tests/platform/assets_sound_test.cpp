/*
 * These tests check asset files read from a configurable folder, the lookup of installed fonts by
 * family, and the alert sound. The asset folder and the alert hook are shared by the whole
 * process, so the tests that set them also reset them.
 */
#include "services/assets.h"
#include "services/sound.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace korvane;

namespace {

class AssetsTest : public ::testing::Test {
protected:
    // Points the asset functions at the test folder before each test. TearDown clears it again,
    // also after a test that switched folders itself.
    void SetUp() override { assets::setFolder(QStringLiteral(KORVANE_TEST_ASSETS)); }
    void TearDown() override { assets::setFolder({}); }
};

TEST_F(AssetsTest, TheDefaultAvatarIsBuilt)
{
    const QImage avatar = assets::defaultAvatar();
    EXPECT_EQ(avatar.size(), QSize(256, 256));
    EXPECT_TRUE(QFileInfo::exists(assets::path(QString::fromLatin1(assets::kAboutAppImage))));
    // Corners are transparent, the middle is drawn.
    EXPECT_EQ(qAlpha(avatar.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(avatar.pixel(128, 128)), 255);

    // With no files to read, the avatar must still be a usable image, while a plain read reports
    // the missing file as nullopt.
    assets::setFolder(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(assets::defaultAvatar().isNull());
    EXPECT_EQ(assets::read(QString::fromLatin1(assets::kAboutAppImage)), std::nullopt);
}

TEST_F(AssetsTest, ReportFontsAreTrueType)
{
    for (const char *name : {assets::kReportFontRegular, assets::kReportFontBold}) {
        const auto bytes = assets::read(QString::fromLatin1(name));
        // The skip leaves the whole test, so when the regular font is missing the bold one is not
        // looked at either.
        if (!bytes)
            GTEST_SKIP() << "report fonts not fetched (scripts/fetch-assets.sh)";
        // TrueType files begin with these four bytes, whereas OpenType fonts with CFF outlines
        // begin with OTTO. The length is given because the bytes contain zeros.
        EXPECT_TRUE(bytes->startsWith(QByteArray("\x00\x01\x00\x00", 4))) << name;
    }
}

TEST(FontsTest, InstalledNotoFontsAreFoundByFamily)
{
    struct Case {
        const char *family;
        bool bold;
        const char *file;
    };
    for (const Case &c :
         {Case{"Noto Sans", false, "NotoSans-Regular.ttf"}, Case{"Noto Sans", true, "NotoSans-Bold.ttf"},
          Case{"Noto Sans Sinhala", false, "NotoSansSinhala-Regular.ttf"},
          Case{"Noto Sans Sinhala", true, "NotoSansSinhala-Bold.ttf"},
          Case{"Noto Serif Sinhala", false, "NotoSerifSinhala-Regular.ttf"}}) {
        const auto file = fonts::installedFontFile(QString::fromLatin1(c.family), c.bold);
        ASSERT_TRUE(file.has_value()) << c.family;
        EXPECT_EQ(QFileInfo(*file).fileName(), QString::fromLatin1(c.file));
    }
    // An unknown family must give nothing, not the nearest font that happens to be installed.
    EXPECT_EQ(fonts::installedFontFile(QStringLiteral("No Such Family"), false), std::nullopt);
    EXPECT_TRUE(fonts::installedFontBytes(QStringLiteral("Noto Sans"), false)->size() > 1000);
    EXPECT_TRUE(fonts::hasFamily(QStringLiteral("Noto Serif Sinhala")));
}

TEST(SoundTest, TheAlertGoesThroughTheHook)
{
    int played = 0;
    sound::setAlertHook([&] { ++played; });
    sound::playAlert();
    sound::playAlert();
    EXPECT_EQ(played, 2);
    // The hook refers to the local counter, so it has to be removed before the test ends.
    sound::setAlertHook({});
    sound::playAlert();  // the real beep: nothing to see offscreen, but it must not fail
    EXPECT_EQ(played, 2);
}

}  // namespace
