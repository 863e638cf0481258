// Qt's own texts come in Chinese, whatever the desktop's language.

#include "qttranslations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(QtTranslations, QtsOwnButtonsAndDialogsSpeakChinese)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    ASSERT_TRUE(vx::installQtChineseTranslations(application));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}
