#include "base/Exceptions.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {
QString Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    QString result = QString::fromUtf8(status == 0 && readable ? readable.get() : name);
    // The standard library's inline namespace adds nothing for the user.
    result.replace(QStringLiteral("std::__cxx11::"), QStringLiteral("std::"));
    return result;
}
} // namespace

QString ExceptionKind(const std::exception& e) {
    return Demangle(typeid(e).name());
}

void DescribeCurrentException(QString& kind, QString& message) {
    try {
        throw;
    } catch (const std::exception& e) {
        kind = ExceptionKind(e);
        message = QString::fromUtf8(e.what());
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        kind = type ? Demangle(type->name()) : QStringLiteral("Exception");
        message = QStringLiteral("Unknown error");
    }
}
