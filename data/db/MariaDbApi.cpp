/*
 * Loads the MySQL C API into MariaDbApi tables of function pointers with dlopen and dlsym: one
 * table for the embedded server, kept with its started flag and arguments in a function-local
 * static state, and one for the client library, made on first use. Embedded loads its library once
 * and starts the server once. EmbeddedArguments reports that start's arguments. EndEmbedded stops
 * the server through DatabaseThread. A library that cannot be loaded or started is reported by
 * throwing EDatabaseError, or EEmbeddedServerFailed for the embedded start.
 */
#include "data/db/MariaDbApi.h"

#include "base/Exceptions.h"
#include "data/db/DatabaseThread.h"

#include <dlfcn.h>
#include <memory>
#include <vector>

namespace {
void Load(MariaDbApi& api, const char* library) {
    // RTLD_NOW resolves every symbol at once, so a broken library fails here rather than at a
    // later call. RTLD_LOCAL keeps its symbols out of the global scope, so the two libraries'
    // same-named symbols cannot resolve into each other.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw EDatabaseError(QStringLiteral("Cannot load the database library %1: %2")
                                 .arg(QString::fromLatin1(library), QString::fromLocal8Bit(dlerror())));
// Each name in the list is looked up as the symbol of that exact name; the first one missing
// throws, naming the library and the symbol.
#define TONTORA_MYSQL_LOAD(name)                                                                             \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));                                   \
    if (!api.name)                                                                                           \
        throw EDatabaseError(QStringLiteral("The database library %1 lacks %2")                              \
                                 .arg(QString::fromLatin1(library), QStringLiteral(#name)));
    TONTORA_MYSQL_FUNCTIONS(TONTORA_MYSQL_LOAD)
#undef TONTORA_MYSQL_LOAD
}

struct EmbeddedState {
    MariaDbApi api;
    bool started = false;
    QStringList arguments;
};

EmbeddedState& Embedded() {
    static EmbeddedState state;
    return state;
}
} // namespace

MariaDbApi& MariaDbApi::Embedded(const QStringList& serverArguments) {
    EmbeddedState& state = ::Embedded();
    if (state.started) return state.api;
    // The library is loaded only once. After a failed start, a later call reuses the loaded table
    // and only tries the start again.
    if (!state.api.mysql_init) Load(state.api, "libmariadbd.so.19");
    state.api.embedded = true;
    // The server keeps pointers to its arguments for the whole run.
    static std::vector<QByteArray> storage;
    static std::vector<char*> argv;
    // Both arrays are static, so they are cleared here; a retried start then builds its list
    // afresh instead of appending to the failed one.
    storage.clear();
    argv.clear();
    // The first entry stands as the program name, as argv[0] does.
    storage.push_back("tontora");
    for (const QString& a : serverArguments)
        storage.push_back(a.toLocal8Bit());
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    // The argument array and the group list both end with a null pointer.
    argv.push_back(nullptr);
    static const char* groups[] = {"embedded", "server", "tontora_server", nullptr};
    if (state.api.mysql_server_init(int(storage.size()), argv.data(), const_cast<char**>(groups)) != 0) {
        // The data folder is the text after the last --datadir= argument (mid(10) skips that
        // 10-character prefix). It stays empty when none was given.
        QString dataFolder;
        for (const QString& a : serverArguments)
            if (a.startsWith(QStringLiteral("--datadir="))) dataFolder = a.mid(10);
        throw EEmbeddedServerFailed(QStringLiteral("The embedded database server did not start (arguments: %1)")
                                        .arg(serverArguments.join(u' ')),
                                    dataFolder);
    }
    state.started = true;
    state.arguments = serverArguments;
    return state.api;
}

const QStringList* MariaDbApi::EmbeddedArguments() {
    // Null until a start has succeeded.
    return ::Embedded().started ? &::Embedded().arguments : nullptr;
}

MariaDbApi& MariaDbApi::Client() {
    static std::unique_ptr<MariaDbApi> api;
    if (!api) {
        // The table is filled in a new object and kept only after the library's init succeeds, so
        // a failure leaves api null and the next call tries again.
        auto loaded = std::make_unique<MariaDbApi>();
        Load(*loaded, "libmariadb.so.3");
        if (loaded->mysql_server_init(0, nullptr, nullptr) != 0)
            throw EDatabaseError(QStringLiteral("The database client library did not start"));
        api = std::move(loaded);
    }
    return *api;
}

void MariaDbApi::EndEmbedded() {
    EmbeddedState& state = ::Embedded();
    if (!state.started) return;
    DatabaseThread::Instance().Run([&state] { state.api.mysql_server_end(); });
    // Cleared after the end, so a second call returns at once.
    state.started = false;
}
