#pragma once
// The default locale set for one test, and the one before it back afterwards.
#include <QLocale>
#include <QString>

namespace support {

class InLocale {
public:
    explicit InLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~InLocale() { QLocale::setDefault(before_); }
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;

private:
    QLocale before_;
};

} // namespace support
