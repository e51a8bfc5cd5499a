// SIGTERM ends the program as File > Exit does, without a question: the form's reserved record
// goes, the preview's folder goes, and the process ends with 0.
#include "tools/samplegen/writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace {

constexpr int kWaitMs = 60000; // an upper bound only

long long countItems(const QString& folder) {
    sqlite3* db = nullptr;
    long long count = -1;
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/KITEQU"));
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM KitEqu", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            count = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return count;
}

QStringList reportFolders(const QString& temporary) {
    return QDir(temporary).entryList({QStringLiteral("brindle-report-*")}, QDir::Dirs);
}

TEST(Termination, SigtermClosesAFormAndAPreviewAsExitDoesWithoutAQuestion) {
    QTemporaryDir catalogue, temporary;
    ASSERT_TRUE(catalogue.isValid() && temporary.isValid());
    std::ostringstream log;
    std::string error;
    // Enough items for more pages than the preview keeps in memory: the rest go to its folder.
    ASSERT_TRUE(sample::writeCatalogue({1200, 1, catalogue.path().toStdString()}, log, error))
        << error;
    const long long items = countItems(catalogue.path());
    ASSERT_EQ(items, 1200);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    env.insert(QStringLiteral("HOME"), temporary.path()); // BRD.INI of its own
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(TERMINATION_PROBE), {catalogue.path()});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    QByteArray said;
    while (!said.contains("ready\n") && program.waitForReadyRead(kWaitMs))
        said += program.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready\n")) << said.toStdString();
    EXPECT_EQ(countItems(catalogue.path()), items + 1) << "the form reserved its record";
    // The preview shows its first page while the run lays out the rest.
    QElapsedTimer waited;
    waited.start();
    while (reportFolders(temporary.path()).isEmpty() && waited.elapsed() < kWaitMs)
        QThread::msleep(20);
    ASSERT_EQ(reportFolders(temporary.path()).size(), 1) << "the preview's pages";

    program.terminate(); // SIGTERM
    ASSERT_TRUE(program.waitForFinished(kWaitMs)) << "a question would keep it open";
    said += program.readAllStandardOutput();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(said.contains("asked:")) << said.toStdString();
    EXPECT_EQ(countItems(catalogue.path()), items) << "the reserved record is gone";
    EXPECT_TRUE(reportFolders(temporary.path()).isEmpty());
}

} // namespace
