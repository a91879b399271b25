// Error classes of the program. An error that no code handles reaches the error window,
// which shows the class name as the error's kind.
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A text that should have been a number or a date.
class EConvertError : public Exception {
    using Exception::Exception;
};
// A file that could not be read or written.
class EInOutError : public Exception {
    using Exception::Exception;
};
// A file that could not be opened.
class EFOpenError : public Exception {
    using Exception::Exception;
};
// Anything the database or its connection refused; the server's error number when it gave one.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const QString& message, unsigned code = 0) : Exception(message), code_(code) {}
    unsigned Code() const { return code_; }

private:
    unsigned code_;
};

// The program folder's database is held by another program: another Tontora, or juBackUp while it
// backs the folder up or restores it.
class EFolderInUse : public EDatabaseError {
public:
    EFolderInUse(const QString& message, const QString& folder, bool byBackup)
        : EDatabaseError(message), Folder(folder), ByBackup(byBackup) {}
    QString Folder;
    bool ByBackup;
};

// Readable class name of an exception ("EConvertError", "std::out_of_range").
QString ExceptionKind(const std::exception& e);
// Kind and message of the exception currently being handled; for catch (...) blocks.
void DescribeCurrentException(QString& kind, QString& message);

// A broken promise inside the program (a missing object that must exist).
class EAssertionFailed : public Exception {
    using Exception::Exception;
};
