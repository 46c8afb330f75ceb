// The results database on SQLite files in a temporary folder: where the value of
// "resultsDatabase" points, the runs written and listed, the outbox while the database is away or
// hangs and while its folder takes nothing, the runs of a killed program, damaged files, older
// schemas and a database the program must not touch, and the CSV export.
#include "flags/flaginterval.h"
#include "flags/runseries.h"
#include "flags/runsummary.h"
#include "resultschild.h"
#include "resultscsv.h"
#include "resultsstore.h"
#include "resultstable.h"
#include "resultsv1.h"
#include "runrecorder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "loopbacklistener.h"
#endif

Q_DECLARE_METATYPE(ResultsFilter)

namespace {

RunResult run(const QString& serial, const QString& started, const QString& standard = "PASS",
              const QString& limits = "", const QString& station = "bench-1") {
    RunResult r = RunResult::begin(QDateTime::fromString(started, Qt::ISODate));
    r.runId = serial + '@' + started;
    r.station = station;
    r.serialNumber = serial;
    r.unitId = "U-" + serial.toLower();
    r.verdictStandard = standard;
    r.verdictLimits = limits;
    return r;
}

QStringList serials(const QVector<RunResult>& runs) {
    QStringList l;
    for (const RunResult& r : runs)
        l << r.serialNumber;
    return l;
}

QVector<RunResult> queried(ResultsStore& store, const ResultsFilter& filter, QString* error) {
    QSignalSpy done(&store, &ResultsStore::queryDone);
    const int id = store.query(filter);
    if (!done.wait(10000) || done.first().at(0).toInt() != id)
        return {};
    *error = done.first().at(2).toString();
    return done.first().at(1).value<QVector<RunResult>>();
}

// Statements run on a file outside the store; the first value of the last one.
QVariant sql(const QString& file, const QString& statements) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "t");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        for (const QString& s : statements.split(';'))
            q.exec(s);
        if (q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase("t");
    return value;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The runs of a database as "id:records:finished:ended", by id.
QString runRows(const QString& file) {
    return sql(file, "SELECT group_concat(r, ' ') FROM (SELECT run_id || ':' || records || ':' || "
                     "finished || ':' || ended AS r FROM runs ORDER BY run_id)")
        .toString();
}

} // namespace

class tst_results : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ResultsStore::Options options(const QString& location, const QTemporaryDir& in) const {
        ResultsStore::Options o;
        o.location = location;
        o.outboxPath = in.filePath("outbox.sqlite");
        o.updateIntervalMs = 200;
        o.timing = {2, 50, 200};
        return o;
    }
    ResultsStore::Options options() const {
        return options("sqlite:" + dir.filePath("results.sqlite"), dir);
    }
    // Every column set.
    // clang-format off
    const RunResult full{"SN 7@1", "bench-1", QDateTime::fromString("2025-03-06T09:00:00Z", Qt::ISODate),
        QDateTime::fromString("2025-03-06T10:00:00Z", Qt::ISODate), false, "SN 7", "0042", "V2.13",
        "U-sn 7", 3600000000LL, 30, 1, 2, 3, 4, 5, 12.375, 6, "PASS", "",
        QString::fromUtf8("/home/prüf/flags, day 1/20250306090000.txt"), 0, ""};
    // clang-format on

#ifdef Q_OS_UNIX
    // Runs this row again in a user and mount namespace of its own with a 256 kB tmpfs, which
    // needs no root where user namespaces are allowed (Debian's default); skipped where they are
    // not (a container that forbids them).
    void rerunOnSmallDisk() {
        QTemporaryDir disk;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DK61_SMALL_DISK", disk.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start("unshare",
                    {"--user", "--map-root-user", "--mount", "sh", "-c",
                     "mount -t tmpfs -o size=256k dk61 \"$0\" && echo small disk ready && "
                     "exec \"$@\"",
                     disk.path(), QCoreApplication::applicationFilePath(),
                     QString("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag())});
        QVERIFY(!child.waitForStarted() || child.waitForFinished(120000));
        const QByteArray out = child.readAll();
        if (!out.contains("small disk ready"))
            QSKIP(qPrintable("no mount namespace for a small tmpfs here: " + out.trimmed() +
                             child.errorString()));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 out.constData());
    }
#endif

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Orvalta");
        QCoreApplication::setApplicationName("DK-61 PC-Tool");
        ResultsStore store(options());
        for (const RunResult& r : {full, run("ab_200", "2025-03-06T10:00:00Z", "PASS", "FAIL"),
                                   run("XY-300", "2025-03-07T08:00:00Z", "FAIL", "PASS", "bench-2"),
                                   run("XY-400", "2025-03-08T08:00:00Z", "", "")})
            store.finish(r);
        QVERIFY(store.flush(5000));
    }

    void location_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("described"); // empty: refused
        QTest::addColumn<QString>("detail");    // an option, or a part of the refusal
        auto row = [](const char* tag, const char* value, const char* described,
                      const char* detail) { QTest::newRow(tag) << value << described << detail; };
        row("absent", "", "Orvalta/DK-61 PC-Tool/results.sqlite", "");
        row("own file", "sqlite:///srv/r.sqlite", "/srv/r.sqlite", "");
        row("relative file", "sqlite:r.sqlite", "", "absolute");
        row("lab server", "postgresql://bench@db.lab:5432/dk61",
            "postgresql://bench@db.lab:5432/dk61", "");
        row("parameters", "postgres://db.lab/dk61?sslmode=require&application_name=a%20b",
            "postgresql://db.lab/dk61", "application_name='a b'");
        row("IPv6", "postgresql://[::1]:6543/x", "postgresql://[::1]:6543/x", "");
        row("socket folder", "postgresql://%2Frun%2Fpg/dk61?user=lab",
            "postgresql://lab@/run/pg/dk61", "");
        row("password in the URI", "postgresql://bench:s3cret@db.lab/dk61", "", "PGPASSWORD");
        row("password parameter", "postgresql://db.lab/dk61?password=s3cret", "", "~/.pgpass");
        row("; smuggling a parameter", "postgresql://db.lab/dk61?sslmode=disable;host=evil", "",
            "\";\"");
        row("odd parameter name", "postgresql://db.lab/dk61?a'b=1", "", "a'b");
        row("bad port", "postgresql://db.lab:99999/dk61", "", "99999");
    }
    void location() {
        QFETCH(QString, value);
        QFETCH(QString, described);
        QFETCH(QString, detail);
        const ResultsLocation l = ResultsLocation::parse(value);
        QVERIFY2(described.isEmpty() || l.describe().endsWith(described), qPrintable(l.describe()));
        QCOMPARE(l.kind == ResultsLocation::Kind::Invalid, described.isEmpty());
        if (described.isEmpty())
            QVERIFY2(l.error.contains(detail) && !l.error.contains("s3cret"), qPrintable(l.error));
        else if (!detail.isEmpty())
            QVERIFY2(l.options.contains(detail), qPrintable(l.options.join(" ")));
    }

    void listed_data() {
        QTest::addColumn<ResultsFilter>("filter");
        QTest::addColumn<QStringList>("serials");
        auto row = [](const char* tag, auto set, const QStringList& serials) {
            ResultsFilter f;
            set(f);
            QTest::newRow(tag) << f << serials;
        };
        using F = ResultsFilter&;
        row("all, newest first", [](F) {}, {"XY-400", "XY-300", "ab_200", "SN 7"});
        row("serial, any case", [](F f) { f.unit = "sn "; }, {"SN 7"});
        row("unit ID", [](F f) { f.unit = "U-XY-3"; }, {"XY-300"});
        row("_ is itself", [](F f) { f.unit = "b_2"; }, {"ab_200"});
        row("_ is no wildcard", [](F f) { f.unit = "n_7"; }, {});
        row("% is no wildcard", [](F f) { f.unit = "%"; }, {});
        row("date range, inclusive",
            [](F f) {
                f.from = QDateTime::fromString("2025-03-06T10:00:00Z", Qt::ISODate);
                f.to = QDateTime::fromString("2025-03-07T08:00:00Z", Qt::ISODate);
            },
            {"XY-300", "ab_200"});
        row("failed by either verdict", [](F f) { f.verdict = ResultsFilter::Verdict::Fail; },
            {"XY-300", "ab_200"});
        row("passed", [](F f) { f.verdict = ResultsFilter::Verdict::Pass; }, {"SN 7"});
        row("station", [](F f) { f.station = "bench-2"; }, {"XY-300"});
        row("newest two", [](F f) { f.limit = 2; }, {"XY-400", "XY-300"});
    }
    void listed() {
        QFETCH(ResultsFilter, filter);
        QFETCH(QStringList, serials);
        ResultsStore store(options());
        QString error;
        const QVector<RunResult> runs = queried(store, filter, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(::serials(runs), serials);
        if (serials.endsWith("SN 7")) { // every value comes back as written
            RunResult expected = full;
            expected.finished = true;
            expected.revision = runs.last().revision;
            QCOMPARE(runs.last(), expected);
        }
    }

    // A server that refuses: the runs wait in the outbox, are listed from there, and reach the
    // database the next time the program starts with one that answers.
    void runsWaitForTheNextStart() {
        QTemporaryDir here;
        ResultsStore::Options o = options("postgresql://127.0.0.1:1/dk61", here);
        RunResult b = run("W-2", "2025-05-01T09:00:00Z");
        {
            ResultsStore away(o);
            away.finish(run("W-1", "2025-05-01T08:00:00Z"));
            away.update(b);
            QCOMPARE(away.status().waiting, 2);
            QTRY_VERIFY(!away.status().connected && !away.status().error.isEmpty());
            QString error;
            QCOMPARE(serials(queried(away, ResultsFilter(), &error)), (QStringList{"W-2", "W-1"}));
            QVERIFY(!error.isEmpty());
            b.records = 99;
            away.update(b);
            QVERIFY(!away.flush(1000));
        }
        o.location = "sqlite:" + here.filePath("results.sqlite");
        ResultsStore back(o);
        QTRY_VERIFY(back.status().connected && back.status().waiting == 0);
        QCOMPARE(sql(here.filePath("results.sqlite"),
                     "SELECT COUNT(*) || ' ' || SUM(records) FROM runs"),
                 QVariant("2 99"));
    }

#ifdef Q_OS_UNIX
    // A server that takes the connection and never answers: the store says so, new runs go on
    // going to the outbox, the Results dialog gets the runs waiting, and closing the program
    // keeps them within the shut-down bound.
    void serverThatHangs() {
        int port = 0;
        const int listener = loopbackListener(&port);
        QVERIFY(listener >= 0);
        QTemporaryDir here;
        ResultsStore::Options o = options(QString("postgresql://127.0.0.1:%1/x").arg(port), here);
        o.timing.connectTimeoutS = 5;
        o.timing.answerMs = 300;
        o.shutdownMs = 300;
        QElapsedTimer t;
        {
            ResultsStore store(o);
            store.update(run("H-1", "2025-05-02T08:00:00Z"));
            QTRY_VERIFY(!store.status().answering);
            store.finish(run("H-2", "2025-05-02T09:00:00Z"));
            QCOMPARE(sql(o.outboxPath, "SELECT COUNT(*) FROM runs"), QVariant(2));
            QString error;
            QCOMPARE(serials(queried(store, ResultsFilter(), &error)), (QStringList{"H-2", "H-1"}));
            QCOMPARE(error, QString("it does not answer"));
            t.start();
        }
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(sql(o.outboxPath, "SELECT group_concat(serial_number) FROM runs"),
                 QVariant("H-1,H-2"));
        ::close(listener); // ends the worker's wait
    }

    // The folder of the database and the outbox takes nothing more mid-run (a full disk, or the
    // folder gone read-only): the runs go to the Logs folder, or when that fails too they are
    // held and said to be NOT SAVED until room is made. After a restart every run is in the
    // database in its last version, its whole curve with it. The full disk is a 256 kB tmpfs in a
    // mount namespace of this test's own; the read-only folder is a file put in its place, which
    // stops root too.
    void folderFillsMidRun_data() {
        QTest::addColumn<bool>("smallDisk");
        QTest::addColumn<bool>("logsTake");
        QTest::addColumn<QString>("why"); // of runs NOT SAVED
        QTest::newRow("read-only, Logs folder takes them") << false << true << "";
        QTest::newRow("read-only, no folder takes them") << false << false << "folder not writable";
        QTest::newRow("disk full, Logs folder takes them") << true << true << "";
        QTest::newRow("disk full, no folder takes them") << true << false << "disk full";
    }
    void folderFillsMidRun() {
        QFETCH(bool, smallDisk);
        QFETCH(bool, logsTake);
        QFETCH(QString, why);
        const QString disk = qEnvironmentVariable("DK61_SMALL_DISK");
        if (smallDisk && disk.isEmpty())
            return rerunOnSmallDisk();
        QTemporaryDir here;
        const QString app = smallDisk ? disk : here.filePath("app");
        ResultsStore::Options o = options("sqlite:" + app + "/results.sqlite", here);
        o.outboxPath = app + "/results-outbox.sqlite";
        // A Logs folder that cannot take them is one below a file.
        write(here.filePath("file"), "");
        o.spareFolders = QStringList{here.filePath(logsTake ? "Logs" : "file/Logs")};
        o.saveAgainMs = 100;
        auto fill = [&] {
            if (!smallDisk) {
                QVERIFY(QDir().rename(app, app + ".away"));
                write(app, "a file where the folder was");
                return;
            }
            QFile filler(app + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        };
        auto makeRoom = [&] {
            if (smallDisk)
                QFile::remove(app + "/filler");
            else if (QFile::remove(app))
                QDir().rename(app + ".away", app);
        };
        // A run's curve: its first seconds go with its first version (on the folder, its first
        // 600 seconds: a chunk that later versions no longer carry), the rest with its end.
        const int seconds = smallDisk ? 60 : 660, split = smallDisk ? 1 : 600;
        RunSeries curve;
        QVector<RunSeries::Chunk> first;
        for (int i = 0; i < seconds; ++i) {
            curve.add(i * 1000, {1, 0, 0, 0, 0}, 1, {});
            if (i + 1 == split)
                first = curve.chunks();
        }
        const QVector<RunSeries::Chunk> last = curve.chunksFrom(split);
        {
            ResultsStore store(o);
            auto measure = [&](int n) {
                RunResult r = run(QString("F-%1").arg(n), "2025-05-04T08:00:00Z");
                r.records = 1;
                r.series = first;
                store.update(r);
                r.records = 60;
                r.series.clear();
                store.update(r);
                r.series = last;
                store.finish(r);
            };
            measure(1);
            measure(2);
            QTRY_COMPARE(store.status().waiting, 0);
            fill();
            // (A write that fails on a full disk may free room that the next one takes.)
            QString told;
            connect(&store, &ResultsStore::statusChanged, [&](const ResultsStatus& s) {
                if (s.unsaved > 0)
                    told = s.unsavedWhy;
            });
            for (int n = 3; n <= 5; ++n)
                measure(n);
            QCOMPARE(told, why);
            if (!logsTake) {
                makeRoom();
                QTRY_COMPARE(store.status().unsaved, 0);
            }
        }
        makeRoom();
        ResultsStore again(o);
        QTRY_VERIFY(again.status().connected && again.status().waiting == 0);
        QCOMPARE(runRows(app + "/results.sqlite"),
                 QString("F-1@2025-05-04T08:00:00Z:60:1: F-2@2025-05-04T08:00:00Z:60:1: "
                         "F-3@2025-05-04T08:00:00Z:60:1: F-4@2025-05-04T08:00:00Z:60:1: "
                         "F-5@2025-05-04T08:00:00Z:60:1:"));
        QCOMPARE(sql(app + "/results.sqlite",
                     "SELECT COUNT(DISTINCT run_id) || ' ' || SUM(seconds) FROM run_series"),
                 QVariant(QString("5 %1").arg(5 * seconds)));
    }
#endif

    // The versions of a run that no outbox took are held together: once its folder takes them
    // again, the outbox has the run's whole curve, whatever the database does meanwhile.
    void notSaved_curveKeptWhole() {
        QTemporaryDir here;
        ResultsStore::Options o = options("postgresql://127.0.0.1:1/dk61", here);
        o.outboxPath = here.filePath("box/results-outbox.sqlite");
        o.saveAgainMs = 100;
        write(here.filePath("box"), "a file where the folder was");
        ResultsStore store(o);
        RunSeries curve;
        RunResult r = run("C-1", "2025-05-04T08:00:00Z");
        for (int i = 0; i < 660; ++i) {
            curve.add(i * 1000, {1, 0, 0, 0, 0}, 1, {});
            if (i == 599) {
                r.series = curve.chunks();
                store.update(r);
            }
        }
        r.series = curve.chunksFrom(600);
        store.finish(r);
        QCOMPARE(store.status().unsaved, 1);
        QFile::remove(here.filePath("box"));
        QTRY_COMPARE(store.status().unsaved, 0);
        QCOMPARE(sql(o.outboxPath, "SELECT SUM(seconds) FROM run_series"), QVariant(660));
    }

    // A program killed while measuring: at the next start its run is marked as ended
    // unexpectedly with the totals last written, its finished runs stay as they are, every run's
    // curve is there, and the run of a second program that still measures on the same bench is
    // left alone.
    void killedProgram_runMarked() {
        QTemporaryDir here;
        const QString database = here.filePath("results.sqlite");
        const QString outbox = here.filePath("outbox.sqlite");
        QProcess alive, killed;
        QVERIFY(ResultsChild::start(alive, "sqlite:" + database, outbox, "alive", 1));
        QVERIFY(ResultsChild::start(killed, "sqlite:" + database, outbox, "killed", 3));
        QTRY_COMPARE(sql(database, "SELECT COUNT(*) FROM runs"), QVariant(4));
        ResultsChild::kill(killed);
        {
            ResultsStore next(options("sqlite:" + database, here));
            QTRY_COMPARE(runRows(database), QString("alive-1:10:0: killed-1:10:1: killed-2:20:1: "
                                                    "killed-3:30:0:unexpectedly"));
            QCOMPARE(sql(database, "SELECT group_concat(run_id || ':' || seconds, ' ') FROM "
                                   "(SELECT * FROM run_series ORDER BY run_id)"),
                     QVariant("alive-1:10 killed-1:10 killed-2:20 killed-3:30"));
        }
        ResultsChild::kill(alive);
    }

    // The run of a program that ended while measuring is marked; where its stored curve goes
    // further than its row (not at all as written in order), the row's records, totals, BLER
    // and CD-standard verdict come back from the curve, the limits' verdict as it was judged.
    void endedUnexpectedly_totalsFromCurve_data() {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("curveRecords");
        QTest::addColumn<QVector<int>>("counts"); // of each record
        QTest::addColumn<int>("rowRecords");
        QTest::addColumn<double>("rowBler");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("gap"); // the curve's first chunk is missing
        QTest::addColumn<QString>("expected");
        auto row = [](const char* tag, int setting, int n, QVector<int> counts, int rowRecords,
                      double rowBler, bool finished, bool gap, const char* expected) {
            QTest::newRow(tag) << setting << n << counts << rowRecords << rowBler << finished << gap
                               << expected;
        };
        row("1 s, row behind: BLER over 220", 1, 32, {300, 0, 2, 0, 0}, 1, 5, false, false,
            "32 9600 0 64 0 0 300.0 0 FAIL PASS unexpectedly");
        row("30 ms, row behind: E32", 3, 100, {3, 0, 1, 1, 2}, 40, 5, false, false,
            "100 300 0 100 100 200 100.0 100 FAIL PASS unexpectedly");
        row("row behind, its higher BLER kept", 1, 32, {10, 0, 0, 0, 0}, 1, 230, false, false,
            "32 320 0 0 0 0 230.0 0 FAIL PASS unexpectedly");
        row("row as far as its curve", 1, 32, {300, 0, 0, 0, 0}, 32, 5, false, false,
            "32 1 0 0 0 0 5.0 0 PASS PASS unexpectedly");
        row("no curve", 1, 0, {300, 0, 0, 0, 0}, 1, 5, false, false,
            "1 1 0 0 0 0 5.0 0 PASS PASS unexpectedly");
        row("curve with seconds missing", 1, 700, {300, 0, 0, 0, 0}, 1, 5, false, true,
            "1 1 0 0 0 0 5.0 0 PASS PASS unexpectedly");
        row("finished run", 1, 32, {300, 0, 0, 0, 0}, 1, 5, true, false,
            "1 1 0 0 0 0 5.0 0 PASS PASS ");
    }
    void endedUnexpectedly_totalsFromCurve() {
        QFETCH(int, setting);
        QFETCH(int, curveRecords);
        QFETCH(QVector<int>, counts);
        QFETCH(int, rowRecords);
        QFETCH(double, rowBler);
        QFETCH(bool, finished);
        QFETCH(bool, gap);
        QFETCH(QString, expected);
        QTemporaryDir here;
        const QString file = here.filePath("results.sqlite");
        RunResult r = run("K-1", "2025-05-07T08:00:00Z", "PASS", "PASS");
        r.intervalMs = FlagInterval::milliseconds(setting);
        r.records = rowRecords;
        r.c1Total = 1;
        r.blerMax10s = rowBler;
        r.finished = finished;
        RunSeries curve;
        const RunStore::Counts c{quint16(counts[0]), quint16(counts[1]), quint16(counts[2]),
                                 quint16(counts[3]), quint16(counts[4])};
        for (int i = 0; i < curveRecords; ++i)
            curve.add(qint64(i) * r.intervalMs, c, setting, {});
        r.series = curve.chunks().mid(gap ? 1 : 0);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "k");
            db.setDatabaseName(file);
            QString error;
            QVERIFY(db.open());
            QVERIFY2(ResultsTable::prepare(db, &error) && ResultsTable::upsert(db, {r}, &error) &&
                         ResultsTable::endUnexpectedly(db, {r.runId, "no such run"}, &error),
                     qPrintable(error));
        }
        QSqlDatabase::removeDatabase("k");
        QCOMPARE(sql(file, "SELECT records || ' ' || c1_total || ' ' || c1u_total || ' ' || "
                           "c2_total || ' ' || c2u_total || ' ' || interp_total || ' ' || "
                           "bler_max_10s || ' ' || e32_total || ' ' || verdict_standard || ' ' "
                           "|| verdict_limits || ' ' || ended FROM runs")
                     .toString(),
                 expected);
    }

    // A database file that is no database (overwritten, truncated) is set aside under a new
    // name, unchanged, and a new one takes the runs; the outbox likewise.
    void damagedFile_setAside_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("truncated"); // else overwritten with text
        QTest::newRow("overwritten database") << "results.sqlite" << false;
        QTest::newRow("truncated database") << "results.sqlite" << true;
        QTest::newRow("overwritten outbox") << "outbox.sqlite" << false;
    }
    void damagedFile_setAside() {
        QFETCH(QString, file);
        QFETCH(bool, truncated);
        QTemporaryDir here;
        const ResultsStore::Options o = options("sqlite:" + here.filePath("results.sqlite"), here);
        QByteArray damage = QByteArray("not a database\n").repeated(300);
        if (truncated) {
            {
                ResultsStore store(o);
                for (int i = 0; i < 300; ++i)
                    store.finish(run(QString("T-%1").arg(i), "2025-05-05T08:00:00Z"));
                QVERIFY(store.flush(5000));
            }
            damage = contents(here.filePath(file));
            damage.chop(damage.size() / 2);
        }
        write(here.filePath(file), damage);
        {
            ResultsStore store(o);
            store.finish(run("D-1", "2025-05-05T09:00:00Z"));
            QTRY_VERIFY(store.status().connected && store.status().waiting == 0);
            const QStringList aside =
                QDir(here.path()).entryList({file + ".damaged-*"}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(contents(here.filePath(aside.first())), damage);
            QVERIFY2(store.status().notice.contains(aside.first()),
                     qPrintable(store.status().notice));
        }
        QCOMPARE(sql(here.filePath("results.sqlite"), "SELECT COUNT(*) FROM runs WHERE "
                                                      "serial_number = 'D-1'"),
                 QVariant(1));
    }

    void notOurs_data() {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer version") << "CREATE TABLE schema_version (id INTEGER, version "
                                          "INTEGER);INSERT INTO schema_version VALUES (1, 99)"
                                       << "schema version 99";
        QTest::newRow("another program's runs") << "SELECT 1"
                                                << "another program";
    }
    void notOurs() {
        QFETCH(QString, schema);
        QFETCH(QString, message);
        QTemporaryDir here;
        const QString file = here.filePath("results.sqlite");
        sql(file, schema + ";CREATE TABLE runs (run_id TEXT);INSERT INTO runs VALUES ('theirs')");
        const QByteArray before = contents(file);
        {
            ResultsStore store(options("sqlite:" + file, here));
            store.finish(run("N-1", "2025-05-03T08:00:00Z"));
            QCOMPARE(store.status().waiting, 1);
            QTRY_VERIFY2(store.status().error.contains(message), qPrintable(store.status().error));
        }
        QCOMPARE(contents(file), before);
    }

    // A run's curve goes the way of its run: with its updates, through the outbox while the
    // database is away, into the database once; read back whole from either.
    void series_followsItsRun_data() {
        QTest::addColumn<bool>("away");
        QTest::newRow("database there") << false;
        QTest::newRow("database away, then there") << true;
    }
    void series_followsItsRun() {
        QFETCH(bool, away);
        QTemporaryDir here;
        const QString database = "sqlite:" + here.filePath("results.sqlite");
        auto store = std::make_unique<ResultsStore>(
            options(away ? QString("postgresql://127.0.0.1:1/dk61") : database, here));
        RunRecorder recorder(store.get());
        RunSeries curve;
        RunSummary summary;
        const RunResult begun = RunResult::begin();
        recorder.start(begun);
        for (int i = 0; i < 1300; ++i) {
            const RunStore::Counts c{quint16(i % 7), 0, 1, 0, 0};
            curve.add(i * 1000, c, 1, {1 + i / 400, i});
            summary.add(c, 1);
            recorder.recorded(summary, 1, &curve);
            if (i % 500 == 0) // now and then the store's thread gets its turn
                QTest::qWait(300);
        }
        recorder.end();
        QVERIFY(store->flush(5000) != away);
        if (away) {
            store = std::make_unique<ResultsStore>(options(database, here));
            QTRY_VERIFY(store->status().connected && store->status().waiting == 0);
        }
        QCOMPARE(sql(here.filePath("outbox.sqlite"), "SELECT COUNT(*) FROM run_series"),
                 QVariant(0));
        QCOMPARE(sql(here.filePath("results.sqlite"),
                     "SELECT COUNT(*) || ' ' || SUM(seconds) FROM run_series"),
                 QVariant("3 1300"));
        QSignalSpy done(store.get(), &ResultsStore::seriesDone);
        store->querySeries(begun.runId);
        QVERIFY(done.wait(5000));
        RunSeries back;
        QString error;
        QVERIFY2(RunSeries::fromChunks(done.first().at(1).value<QVector<RunSeries::Chunk>>(), &back,
                                       &error),
                 qPrintable(error));
        QCOMPARE(back.size(), 1300);
        QCOMPARE(back.at(1299).counts, curve.at(1299).counts);
        QCOMPARE(back.at(1299).position.track, 4);
    }

    // A database of an earlier version is taken to this one in place, its runs kept and its
    // table the same as a new one's; a step that was cut short, or that another bench took
    // meanwhile, is taken again.
    void migratedInPlace_data() {
        QTest::addColumn<QStringList>("before"); // statements after version 1's; none: no file
        const QString runSeries = ResultsTable::steps().last().statements.first();
        QTest::newRow("new database") << QStringList();
        QTest::newRow("version 1 with a run") << QStringList{""};
        QTest::newRow("version 1, ended already added")
            << QStringList{"ALTER TABLE runs ADD COLUMN ended TEXT NOT NULL DEFAULT ''"};
        QTest::newRow("version 1, run_series already made") << QStringList{runSeries};
    }
    void migratedInPlace() {
        QFETCH(QStringList, before);
        QTemporaryDir here;
        const QString file = here.filePath("results.sqlite");
        QString rows = "M-1@2025-05-04T08:00:00Z:0:1:";
        if (!before.isEmpty()) {
            QStringList statements;
            for (const char* statement : ResultsV1Schema)
                statements << statement;
            statements << "INSERT INTO runs (run_id, records) VALUES ('old', 7)" << before;
            sql(file, statements.join(';'));
            rows += " old:7:0:";
        }
        ResultsStore store(options("sqlite:" + file, here));
        RunResult r = run("M-1", "2025-05-04T08:00:00Z");
        r.series = {{0, 1, "0,1000,5,0,0,0,0,,\n", 0}};
        store.finish(r);
        QVERIFY(store.flush(5000));
        QCOMPARE(sql(file, "SELECT MAX(version) FROM schema_version"),
                 QVariant(ResultsTable::SchemaVersion));
        QCOMPARE(runRows(file), rows);
        QCOMPARE(sql(file, "SELECT series FROM run_series"), QVariant("0,1000,5,0,0,0,0,,\n"));
        const QString columns = "SELECT group_concat(name || ' ' || type, ', ') FROM "
                                "pragma_table_info('runs')";
        QCOMPARE(sql(file, columns), sql(dir.filePath("results.sqlite"), columns));
    }

    // 74 minutes at the 30 ms interval, the board telling track and disc time: the run and its
    // curve take at most 200 kB of the database.
    void series_74MinutesAtMost200kB() {
        QTemporaryDir here;
        const QString file = here.filePath("results.sqlite");
        auto size = [&file] { return QFileInfo(file).size() + QFileInfo(file + "-wal").size(); };
        ResultsStore store(options("sqlite:" + file, here));
        store.finish(run("S-0", "2025-05-05T08:00:00Z")); // the tables, before
        QVERIFY(store.flush(5000));
        const qint64 before = size();
        RunRecorder recorder(&store);
        RunSeries curve;
        RunSummary summary;
        recorder.start(RunResult::begin());
        QRandomGenerator random(7);
        for (int i = 0; i < 74 * 60 * 100 / 3; ++i) {
            // About 300 C1 blocks a second, some C2, now and then an uncorrectable one.
            const RunStore::Counts c{
                quint16(random.bounded(4, 15)), quint16(random.bounded(60) == 0),
                quint16(random.bounded(3) == 0), 0, quint16(random.bounded(500) == 0)};
            curve.add(i * 30, c, 3, {1 + i / 8000, i * 30 / 1000});
            summary.add(c, 3);
            recorder.recorded(summary, 3, &curve);
        }
        recorder.end();
        QVERIFY(store.flush(10000));
        const qint64 added = size() - before;
        qInfo() << "74 minutes at 30 ms:" << added << "bytes";
        QVERIFY2(added <= 200 * 1024, qPrintable(QString::number(added)));
    }

    void csv() {
        RunResult r = run("=cmd|' /C calc'!A0", "2025-03-06T09:00:00Z", "FAIL");
        r.runId = "1";
        r.flagFile = "/data/a \"b\", c.txt";
        r.blerMax10s = 0.5;
        r.records = 7;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(ResultsCsv::write(out, {r}));
        QCOMPARE(out.data(),
                 "run_id,station,started_at,ended_at,serial_number,customer_id,firmware,"
                 "unit_id,records,interval_ms,c1_total,c1u_total,c2_total,c2u_total,"
                 "interp_total,bler_max_10s,e32_total,verdict_standard,verdict_limits,"
                 "flag_file,finished,ended\r\n"
                 "1,bench-1,2025-03-06T09:00:00Z,2025-03-06T09:00:00Z,'=cmd|' /C calc'!A0,"
                 ",,U-=cmd|' /c calc'!a0,7,0,0,0,0,0,0,0.5,0,FAIL,,"
                 "\"/data/a \"\"b\"\", c.txt\",0,\r\n");
    }
};

int main(int argc, char** argv) {
    const int child = ResultsChild::runIfAsked(argc, argv);
    if (child >= 0)
        return child;
    QCoreApplication app(argc, argv);
    tst_results test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_results.moc"
