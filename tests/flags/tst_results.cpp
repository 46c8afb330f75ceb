// The results database on SQLite files in a temporary folder: where the value of
// "resultsDatabase" points, the runs written and listed, the outbox while the database is away,
// a database the program must not touch, and the CSV export.
#include "resultscsv.h"
#include "resultsstore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "loopbacklistener.h"
#endif

using Verdict = ResultsFilter::Verdict;
Q_DECLARE_METATYPE(ResultsFilter)

namespace {

RunResult run(const QString& serial, const QString& started, const QString& standard,
              const QString& limits, const QString& station = QStringLiteral("bench-1")) {
    RunResult r = RunResult::begin(QDateTime::fromString(started, Qt::ISODate));
    r.runId = serial + QLatin1Char('@') + started;
    r.station = station;
    r.serialNumber = serial;
    r.unitId = QStringLiteral("U-") + serial.toLower();
    r.verdictStandard = standard;
    r.verdictLimits = limits;
    return r;
}

QStringList ids(const QVector<RunResult>& runs) {
    QStringList l;
    for (const RunResult& r : runs)
        l << r.runId;
    return l;
}

QByteArray fileHash(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QVector<RunResult> queried(ResultsStore& store, const ResultsFilter& filter, QString* error) {
    QSignalSpy done(&store, &ResultsStore::queryDone);
    const int id = store.query(filter);
    if (!done.wait(10000) || done.first().at(0).toInt() != id)
        return {};
    *error = done.first().at(2).toString();
    return done.first().at(1).value<QVector<RunResult>>();
}

// SQL run on a file of our own, outside the store.
QVariant sql(const QString& file, const QString& statement) {
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        for (const QString& s : statement.split(QLatin1Char(';')))
            q.exec(s);
        if (q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return value;
}

} // namespace

class tst_results : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ResultsStore::Options options(const QString& location = QString()) const {
        ResultsStore::Options o;
        o.location = location.isNull() ? QStringLiteral("sqlite:") + dir.filePath("results.sqlite")
                                       : location;
        o.outboxPath = dir.filePath("outbox.sqlite");
        o.updateIntervalMs = 200;
        o.timing = {2, 50, 200};
        return o;
    }
    const QVector<RunResult> written{
        run("AB-100", "2025-03-06T09:00:00Z", "PASS", ""),
        run("ab_200", "2025-03-06T10:00:00Z", "PASS", "FAIL"),
        run("XY-300", "2025-03-07T08:00:00Z", "FAIL", "PASS", "bench-2"),
        run("XY-400", "2025-03-08T08:00:00Z", "", ""),
    };

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("Orvalta"));
        QCoreApplication::setApplicationName(QStringLiteral("DK-61 PC-Tool"));
        ResultsStore store(options());
        for (const RunResult& r : written)
            store.finish(r);
        QVERIFY(store.flush(5000));
    }

    void location_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("described"); // empty: refused
        QTest::addColumn<QString>("detail");    // an option, or a part of the refusal
        QTest::newRow("absent") << ""
                                << "Orvalta/DK-61 PC-Tool/results.sqlite"
                                << "";
        QTest::newRow("own file") << "sqlite:///srv/r.sqlite"
                                  << "/srv/r.sqlite"
                                  << "";
        QTest::newRow("relative file") << "sqlite:r.sqlite"
                                       << ""
                                       << "absolute";
        QTest::newRow("lab server") << "postgresql://bench@db.lab:5432/dk61"
                                    << "postgresql://bench@db.lab:5432/dk61"
                                    << "";
        QTest::newRow("parameters")
            << "postgres://db.lab/dk61?sslmode=require&application_name=a%20b"
            << "postgresql://db.lab/dk61"
            << "application_name='a b'";
        QTest::newRow("IPv6") << "postgresql://[::1]:6543/x"
                              << "postgresql://[::1]:6543/x"
                              << "";
        QTest::newRow("socket folder") << "postgresql://%2Frun%2Fpg/dk61?user=lab"
                                       << "postgresql://lab@/run/pg/dk61"
                                       << "";
        QTest::newRow("password in the URI") << "postgresql://bench:s3cret@db.lab/dk61"
                                             << ""
                                             << "PGPASSWORD";
        QTest::newRow("password parameter") << "postgresql://db.lab/dk61?password=s3cret"
                                            << ""
                                            << "~/.pgpass";
        QTest::newRow("semicolon smuggling a parameter")
            << "postgresql://db.lab/dk61?sslmode=disable;host=evil"
            << ""
            << "\";\"";
        QTest::newRow("odd parameter name") << "postgresql://db.lab/dk61?a'b=1"
                                            << ""
                                            << "a'b";
        QTest::newRow("bad port") << "postgresql://db.lab:99999/dk61"
                                  << ""
                                  << "99999";
        QTest::newRow("other scheme") << "mysql://db.lab/dk61"
                                      << ""
                                      << "neither";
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
        auto f = [](auto set) {
            ResultsFilter filter;
            set(filter);
            return filter;
        };
        QTest::newRow("all, newest first")
            << ResultsFilter() << QStringList{"XY-400", "XY-300", "ab_200", "AB-100"};
        QTest::newRow("serial, any case")
            << f([](auto& x) { x.unit = "ab-"; }) << QStringList{"AB-100"};
        QTest::newRow("unit ID") << f([](auto& x) { x.unit = "U-XY-3"; }) << QStringList{"XY-300"};
        QTest::newRow("_ is itself") << f([](auto& x) { x.unit = "b_2"; }) << QStringList{"ab_200"};
        QTest::newRow("_ is no wildcard") << f([](auto& x) { x.unit = "b_1"; }) << QStringList{};
        QTest::newRow("% is no wildcard") << f([](auto& x) { x.unit = "%"; }) << QStringList{};
        QTest::newRow("date range, inclusive") << f([](auto& x) {
            x.from = QDateTime::fromString("2025-03-06T10:00:00Z", Qt::ISODate);
            x.to = QDateTime::fromString("2025-03-07T08:00:00Z", Qt::ISODate);
        }) << QStringList{"XY-300", "ab_200"};
        QTest::newRow("failed by either verdict")
            << f([](auto& x) { x.verdict = Verdict::Fail; }) << QStringList{"XY-300", "ab_200"};
        QTest::newRow("passed") << f([](auto& x) { x.verdict = Verdict::Pass; })
                                << QStringList{"AB-100"};
        QTest::newRow("station") << f([](auto& x) { x.station = "bench-2"; })
                                 << QStringList{"XY-300"};
        QTest::newRow("newest two")
            << f([](auto& x) { x.limit = 2; }) << QStringList{"XY-400", "XY-300"};
    }
    void listed() {
        QFETCH(ResultsFilter, filter);
        QFETCH(QStringList, serials);
        ResultsStore store(options());
        QString error;
        const QVector<RunResult> runs = queried(store, filter, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList got;
        for (const RunResult& r : runs)
            got << r.serialNumber;
        QCOMPARE(got, serials);
    }

    void everyValueComesBack() {
        RunResult r = run("SN 7", "2025-04-01T12:34:56Z", "FAIL", "");
        r.customerId = "0042";
        r.firmware = "V2.13";
        r.records = 3600000000LL;
        r.intervalMs = 30;
        r.c1Total = 1;
        r.c1uTotal = 2;
        r.c2Total = 3;
        r.c2uTotal = 4;
        r.interpTotal = 5;
        r.blerMax10s = 12.375;
        r.e32Total = 6;
        r.flagFile = QString::fromUtf8("/home/prüf/flags, day 1/20250401123456.txt");
        r.endedAt = r.startedAt.addSecs(3600);
        ResultsStore store(options());
        store.update(r);
        // The first version is written at once; later ones within the update interval.
        QTRY_COMPARE(sql(dir.filePath("results.sqlite"),
                         "SELECT records FROM runs WHERE run_id = '" + r.runId + "'"),
                     QVariant(r.records));
        r.records += 1;
        store.update(r);
        QTRY_COMPARE(sql(dir.filePath("results.sqlite"),
                         "SELECT records FROM runs WHERE run_id = '" + r.runId + "'"),
                     QVariant(r.records));
        store.finish(r);
        QVERIFY(store.flush(5000));
        ResultsFilter f;
        f.unit = "sn 7";
        QString error;
        const QVector<RunResult> runs = queried(store, f, &error);
        QCOMPARE(runs.size(), 1);
        r.finished = true;
        r.revision = runs[0].revision;
        QCOMPARE(runs[0], r);
    }

    // A server that refuses: the runs wait in the outbox, are listed from there, and reach the
    // database the next time the program starts with one that answers.
    void runsWaitForTheNextStart() {
        QTemporaryDir here;
        ResultsStore::Options o = options("postgresql://127.0.0.1:1/dk61");
        o.outboxPath = here.filePath("outbox.sqlite");
        const RunResult a = run("W-1", "2025-05-01T08:00:00Z", "PASS", "");
        RunResult b = run("W-2", "2025-05-01T09:00:00Z", "PASS", "");
        {
            ResultsStore away(o);
            away.finish(a);
            away.update(b);
            QTRY_COMPARE(away.status().waiting, 2);
            QVERIFY(!away.status().connected && !away.status().error.isEmpty());
            QString error;
            QCOMPARE(ids(queried(away, ResultsFilter(), &error)), (QStringList{b.runId, a.runId}));
            QVERIFY(!error.isEmpty());
            b.records = 99;
            away.update(b);
            QVERIFY(!away.flush(1000));
        }
        o.location = "sqlite:" + here.filePath("results.sqlite");
        ResultsStore back(o);
        QTRY_VERIFY(back.status().connected && back.status().waiting == 0);
        QCOMPARE(sql(o.location.mid(7), "SELECT COUNT(*) FROM runs").toInt(), 2);
        QCOMPARE(
            sql(o.location.mid(7), "SELECT records FROM runs WHERE run_id = '" + b.runId + "'"),
            QVariant(99));
    }

#ifdef Q_OS_UNIX
    // A server that takes the connection and never answers: closing the program keeps the run
    // in the outbox within the shut-down bound.
    void shutDownWithAServerThatHangs() {
        int port = 0;
        const int listener = loopbackListener(&port);
        QVERIFY(listener >= 0);
        QTemporaryDir here;
        ResultsStore::Options o = options(QStringLiteral("postgresql://127.0.0.1:%1/x").arg(port));
        o.outboxPath = here.filePath("outbox.sqlite");
        o.timing.connectTimeoutS = 5;
        o.shutdownMs = 300;
        const RunResult r = run("H-1", "2025-05-02T08:00:00Z", "PASS", "");
        QElapsedTimer t;
        {
            ResultsStore store(o);
            store.update(r);
            t.start();
        }
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(sql(o.outboxPath, "SELECT run_id FROM runs").toString(), r.runId);
        ::close(listener); // ends the worker's wait
    }
#endif

    void notOurs_data() {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer version")
            << "CREATE TABLE schema_version (id INTEGER, version INTEGER);"
               "INSERT INTO schema_version VALUES (1, 99);CREATE TABLE runs (run_id TEXT)"
            << "schema version 99";
        QTest::newRow("another program's runs") << "CREATE TABLE runs (run_id TEXT, lap INTEGER)"
                                                << "another program";
    }
    void notOurs() {
        QFETCH(QString, schema);
        QFETCH(QString, message);
        QTemporaryDir here;
        const QString file = here.filePath("results.sqlite");
        sql(file, schema + ";INSERT INTO runs (run_id) VALUES ('theirs')");
        const QByteArray before = fileHash(file);
        ResultsStore::Options o = options("sqlite:" + file);
        o.outboxPath = here.filePath("outbox.sqlite");
        {
            ResultsStore store(o);
            store.finish(run("N-1", "2025-05-03T08:00:00Z", "PASS", ""));
            QTRY_COMPARE(store.status().waiting, 1);
            QVERIFY2(store.status().error.contains(message), qPrintable(store.status().error));
        }
        QCOMPARE(fileHash(file), before);
    }

    void csv() {
        RunResult r = run("=cmd|' /C calc'!A0", "2025-03-06T09:00:00Z", "FAIL", "");
        r.flagFile = "/data/a \"b\", c.txt";
        r.blerMax10s = 0.5;
        r.records = 7;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(ResultsCsv::write(out, {r}));
        const QList<QByteArray> lines = out.data().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], "run_id,station,started_at,ended_at,serial_number,customer_id,firmware,"
                           "unit_id,records,interval_ms,c1_total,c1u_total,c2_total,c2u_total,"
                           "interp_total,bler_max_10s,e32_total,verdict_standard,verdict_limits,"
                           "flag_file,finished\r");
        QVERIFY2(
            lines[1].contains(",2025-03-06T09:00:00Z,") &&
                lines[1].contains(",'=cmd|' /C calc'!A0,") &&
                lines[1].contains(",7,0,0,0,0,0,0,0.5,0,FAIL,,\"/data/a \"\"b\"\", c.txt\",0\r"),
            lines[1].constData());
    }
};

QTEST_GUILESS_MAIN(tst_results)
#include "tst_results.moc"
