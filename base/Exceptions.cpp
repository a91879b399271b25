/*
 * Turns exceptions into text for display: a readable type name and a message. Type names come from
 * the C++ ABI demangler, falling back to the raw mangled name when demangling fails.
 * EDatabaseError sorts server error codes into a lost connection and picks a user-facing text for
 * a few of them.
 */
#include "base/Exceptions.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {
QString Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so std::free releases the buffer when readable goes
    // out of scope.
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
    // Rethrows the exception currently being handled, so this must be called from inside a catch
    // block; with no active exception, std::terminate is called.
    try {
        throw;
    } catch (const std::exception& e) {
        kind = ExceptionKind(e);
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // For exceptions not derived from std::exception the ABI still reports the thrown type,
        // e.g. a thrown int gives the kind "int". Without a type, the kind is "Exception".
        const std::type_info* type = abi::__cxa_current_exception_type();
        kind = type ? Demangle(type->name()) : QStringLiteral("Exception");
        message = QStringLiteral("Unknown error");
    }
}

bool EDatabaseError::ConnectionLost() const {
    // 2006 server gone, 2013 connection lost, 2055 lost with a system error, 1927 killed, 4031
    // ended for being idle too long.
    return code_ == 2006 || code_ == 2013 || code_ == 2055 || code_ == 1927 || code_ == 4031;
}

QString EDatabaseError::UserMessageKey() const {
    // The lock-wait timeout is tested first, so its text wins before Retryable and ConnectionLost
    // are checked. Any other error gives an empty text.
    if (code_ == LockWaitTimeout)
        return QStringLiteral("Toinen työpiste käsittelee samoja tietoja juuri nyt. Mitään ei "
                              "tallennettu; yritä hetken kuluttua uudelleen.");
    if (Retryable())
        return QStringLiteral("Toinen työpiste tallensi samoja tietoja samalla hetkellä. Mitään ei "
                              "tallennettu; yritä uudelleen.");
    if (ConnectionLost())
        return QStringLiteral("Yhteys tietokantaan katkesi. Viimeisin muutos ei ehkä tallentunut: "
                              "tarkista se, kun yhteys toimii taas.");
    return {};
}
