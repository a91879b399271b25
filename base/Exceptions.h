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
    // The server's numbers for errors that everyday work at several desks meets.
    static constexpr unsigned LockWaitTimeout = 1205, Deadlock = 1213, Interrupted = 1317;
    // Another desk's transaction crossed this one's and the server undid it (a cluster refusing it
    // at its commit says the same): run again, it sees the other's changes.
    bool Retryable() const { return code_ == Deadlock || code_ == Interrupted; }
    // The connection to the server went away (server gone, connection lost or killed).
    bool ConnectionLost() const;
    // What the user is told of an error that is no fault of the program, as the message table's
    // Finnish key (to be translated where it is shown); empty for every other error.
    QString UserMessageKey() const;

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
