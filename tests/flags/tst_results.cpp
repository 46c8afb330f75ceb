// The results database on SQLite files in a temporary folder: where the value of
// "resultsDatabase" points, the runs written and listed, the outbox while the database is away,
// a database the program must not touch, and the CSV export.
#include "resultscsv.h"
#include "resultsstore.h"

#include <QBuffer>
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
    // A server that takes the connection and never answers: closing the program keeps the run
    // in the outbox within the shut-down bound.
    void shutDownWithAServerThatHangs() {
        int port = 0;
        const int listener = loopbackListener(&port);
        QVERIFY(listener >= 0);
        QTemporaryDir here;
        ResultsStore::Options o = options(QString("postgresql://127.0.0.1:%1/x").arg(port), here);
        o.timing.connectTimeoutS = 5;
        o.shutdownMs = 300;
        QElapsedTimer t;
        {
            ResultsStore store(o);
            store.update(run("H-1", "2025-05-02T08:00:00Z"));
            t.start();
        }
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(sql(o.outboxPath, "SELECT serial_number FROM runs"), QVariant("H-1"));
        ::close(listener); // ends the worker's wait
    }
#endif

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

QTEST_GUILESS_MAIN(tst_results)
#include "tst_results.moc"
