/*
 * Reads and writes single values in INI files under one folder, opening a fresh QSettings for each
 * call; the folder is worked out anew each time, so a changed override takes effect at once.
 */
#include "runtime/ui/ini.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace rt {
namespace {

std::string& folderOverride() {
    static std::string folder;
    return folder;
}

QString pathOf(const std::string& file) {
    return QDir(QString::fromStdString(iniFolder())).filePath(QString::fromStdString(file));
}

// QSettings takes the part before the slash as the group, which becomes the section in the file.
QString keyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}

} // namespace

void setIniFolder(const std::string& folder) {
    folderOverride() = folder;
}

std::string iniFolder() {
    if (!folderOverride().empty())
        return folderOverride();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("brindle")).toStdString();
}

std::string iniRead(const std::string& file, const std::string& section, const std::string& key) {
    QSettings settings(pathOf(file), QSettings::IniFormat);
    return settings.value(keyOf(section, key)).toString().toStdString();
}

bool iniWrite(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value) {
    QDir().mkpath(QString::fromStdString(iniFolder()));
    QSettings settings(pathOf(file), QSettings::IniFormat);
    settings.setValue(keyOf(section, key), QString::fromStdString(value));
    // Writes to disk now, so that the status below reflects this write and not just the change in
    // memory.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace rt
