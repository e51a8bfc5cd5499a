// The main of every test program that needs Qt: a headless application, the program's pictures,
// and settings kept away from the user's own.
#include "assets/art.h"
#include "toolkit/help/help.h"
#include "toolkit/ini/ini.h"
#include "toolkit/windows/art_path.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brindle-tests"));
    // As the shell hands them over at start-up.
    brindle::initArt();
    rt::help::provideHelpFile(QStringLiteral("BRD.HLP"), brindle::helpFolder());
    rt::help::registerHelpFile(QStringLiteral("BRD.HLP"));
    rt::setPictureFolders(brindle::pictureFolders());
    // Static: a case that ends the program through exit() (a halt) still takes the folder away.
    static QTemporaryDir settings;
    rt::setIniFolder(settings.path().toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
