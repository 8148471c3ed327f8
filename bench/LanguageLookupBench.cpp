// How long one text lookup takes with the shipped English module and with a module of 1 MiB, as the editor
// makes a few dozen of them per language switch; with the shipped module where the installed editor finds
// it, in the data folder behind the folder of the executable; and what a language switch of 40 lookups
// costs right after a 1 MiB module was replaced, when its file times cannot yet tell a change (each lookup
// reads and hashes the module, one parses it).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "uibase/LanguageText.h"

namespace {

// A folder of its own with one module, removed when the benchmark ends. An installed module lies in a data
// folder, looked at after an empty folder of the executable.
class ModuleFolder {
public:
    explicit ModuleFolder(const QByteArray& content, bool installed = false, bool settled = true)
        : path(QDir::tempPath() + QStringLiteral("/r27-bench-lang-") + QString::number(::getpid())) {
        const QString bin = path + QStringLiteral("/bin");
        const QString data = path + QStringLiteral("/share");
        QDir().mkpath(bin);
        QDir().mkpath(data);
        QFile file((installed ? data : bin) + QStringLiteral("/en-EN.lang"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
            file.close();
        }
        r27::SetLanguageModuleDirectoryForTesting(bin, data);
        // A module changed within the last two seconds is read again at every lookup (its change could
        // hide within a timestamp tick); a settled module has been left alone longer.
        if (settled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        }
    }
    void Replace(const QByteArray& content) {
        QFile file(path + QStringLiteral("/bin/en-EN.lang.new"));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(content);
            file.close();
        }
        ::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(path + QStringLiteral("/bin/en-EN.lang")).constData());
    }
    ~ModuleFolder() {
        r27::SetLanguageModuleDirectoryForTesting(QString());
        QDir(path).removeRecursively();
    }

private:
    QString path;
};

QByteArray ShippedEnglishModule() {
    QFile file(QStringLiteral(R27_SHIPPED_ENGLISH_MODULE));
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray("1047\tClear\n");
    }
    return file.readAll();
}

// Just under the size limit of a module: every id from 1 on with a text of some length.
QByteArray LargeModule() {
    QByteArray text;
    for (int id = 1; text.size() < 1000 * 1024; ++id) {
        text += QByteArray::number(id) + "\tA text of a language module, long enough to be a label\\n\n";
    }
    return text;
}

void Lookup(benchmark::State& state, const QByteArray& module, bool installed = false) {
    ModuleFolder folder(module, installed);
    for (auto _ : state) {
        QString text = r27::LoadLangString(1047, r27::EnglishTag);
        benchmark::DoNotOptimize(text);
    }
}

void BM_LookupShippedModule(benchmark::State& state) {
    Lookup(state, ShippedEnglishModule());
}
BENCHMARK(BM_LookupShippedModule);

void BM_LookupInstalledShippedModule(benchmark::State& state) {
    Lookup(state, ShippedEnglishModule(), true);
}
BENCHMARK(BM_LookupInstalledShippedModule);

void BM_Lookup1MiBModule(benchmark::State& state) {
    Lookup(state, LargeModule());
}
BENCHMARK(BM_Lookup1MiBModule)->Unit(benchmark::kMicrosecond);

// A switch of 40 lookups each time after a 1 MiB module was renamed over the old one.
void BM_SwitchRightAfterA1MiBModuleWasReplaced(benchmark::State& state) {
    QByteArray module = LargeModule();
    ModuleFolder folder(module, false, false);
    for (auto _ : state) {
        state.PauseTiming();
        module[0] = module[0] == '1' ? '#' : '1'; // another module, the same size
        folder.Replace(module);
        state.ResumeTiming();
        for (int id = 1; id <= 40; ++id) {
            QString text = r27::LoadLangString(static_cast<std::uint16_t>(id), r27::EnglishTag);
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(BM_SwitchRightAfterA1MiBModuleWasReplaced)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
