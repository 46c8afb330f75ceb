#include "cd_board.h"
#include "formwidget.h"
#include "main/control_panel.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

class tst_settings : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> fx;
    TestEnv* env = nullptr;
    QString dirA;
    QString dirB;
    // A baud change with reconnection also starts the flag board link; its only bridge is held
    // by the board link, so it asks Retry/Abort. Abort leaves the program up.
    QTimer boxAnswer;
    int flagLinkBoxes = 0;

    std::unique_ptr<Control_Panel> makeWindow() {
        return std::make_unique<Control_Panel>(fx->ports());
    }
    // Opens the settings window the way the menu does.
    static Settings* open(Control_Panel* w) {
        const QList<Settings*> before = w->findChildren<Settings*>();
        formWidget<QAction>(w, "optionsSettings")->trigger();
        for (Settings* s : w->findChildren<Settings*>()) {
            if (!before.contains(s))
                return s;
        }
        return nullptr;
    }
    static QVariant stored(const QString& key) { return QSettings().value(key); }
    static bool has(const QString& key) { return QSettings().contains(key); }
    static void useDirectories(Settings* s, const QString& log, const QString& flags) {
        s->setDirectoryChooser([log, flags](QWidget*, const QString&, const QString& start) {
            return start.contains("logs") ? log : flags;
        });
    }
    // The window's widgets as the operator finds them.
    static QCheckBox* box(Settings* s, const char* name) { return formWidget<QCheckBox>(s, name); }
    static QLineEdit* line(Settings* s, const char* name) { return formWidget<QLineEdit>(s, name); }
    static QPushButton* button(Settings* s, const char* name) {
        return formWidget<QPushButton>(s, name);
    }
    static QComboBox* rates(Settings* s) { return formWidget<QComboBox>(s, "baudRateComboBox"); }
    // The field a limit's label names.
    static QLineEdit* limitField(Settings* s, const QString& limit) {
        for (QLabel* label : s->findChildren<QLabel*>()) {
            if (label->text() == limit)
                return qobject_cast<QLineEdit*>(label->buddy());
        }
        return nullptr;
    }
    // What Apply hands back as chosen; empty when it hands back nothing.
    static QList<SettingsValues> applyAndTake(Settings* s) {
        QList<SettingsValues> taken;
        QObject::connect(
            s, &Settings::changesApplied,
            [&taken](const SettingsValues&, const SettingsValues& chosen) { taken << chosen; });
        button(s, "buttonApplyChanges")->click();
        return taken;
    }

private slots:
    void init() {
        fx = std::make_unique<WindowFixture>();
        env = &fx->env;
        dirA = env->path() + "/a";
        dirB = env->path() + "/b";
        QVERIFY(QDir().mkpath(dirA));
        QVERIFY(QDir().mkpath(dirB));
        flagLinkBoxes = 0;
        boxAnswer.disconnect();
        connect(&boxAnswer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++flagLinkBoxes;
                box->button(QMessageBox::Abort)->click();
            }
        });
        boxAnswer.start(10);
    }
    void cleanup() {
        boxAnswer.stop();
        fx.reset();
    }

    void emptyStore_firstStartWritesDefaults() {
        auto w = makeWindow();
        // No directory counts as set until the operator sets one.
        QVERIFY(!has("logFileDirectory"));
        QVERIFY(!has("flagFileDirectory"));
        QCOMPARE(stored("storeLogFile").toBool(), false);
        QVERIFY(has("storeLogFile"));
        QCOMPARE(stored("storeFlagFile_csv").toBool(), false);
        QVERIFY(has("storeFlagFile_csv"));
        QVERIFY(!has("Baudrate"));
        QCOMPARE(w->cdBoard()->baudRate(), 128000);
        QVERIFY(!w->logFile().isOpen());
        QVERIFY(!w->flagFile().isOpen());
        QVERIFY(!has("ReconnectAfterBaudChange"));
        Settings* s = open(w.get());
        QVERIFY(s);
        QCOMPARE(stored("ReconnectAfterBaudChange").toBool(), true);
        QVERIFY(box(s, "checkBox_Reset_Conn")->isChecked());
        QCOMPARE(rates(s)->currentText(), QString("128000"));
        QCOMPARE(line(s, "lineLogFile")->text(),
                 QDir(SettingsStore::standardLogDirectory()).absolutePath());
        QVERIFY(!box(s, "checkBoxStoreLogFile")->isChecked());
    }

    // Apply writes what was changed and nothing else; a file closes where it moves or is
    // switched off, the links take a new rate only when it differs.
    void storeSave_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("closesLog");
        QTest::addColumn<bool>("closesFlags");
        QTest::addColumn<bool>("resetsRate");
        QTest::newRow("nothing") << "" << QStringList() << false << false << false;
        QTest::newRow("log moved")
            << "log dir" << QStringList{"logFileDirectory"} << true << false << false;
        QTest::newRow("log switched on")
            << "log on" << QStringList{"storeLogFile"} << false << false << false;
        QTest::newRow("flags moved and switched off")
            << "flag dir,flags off" << QStringList{"flagFileDirectory", "storeFlagFile_csv"}
            << false << true << false;
        QTest::newRow("rate") << "rate" << QStringList{"Baudrate"} << false << false << true;
        QTest::newRow("no reconnect") << "reconnect off" << QStringList{"ReconnectAfterBaudChange"}
                                      << false << false << false;
        QTest::newRow("limit") << "limit" << QStringList{"limitC2"} << false << false << false;
        QTest::newRow("results database")
            << "results" << QStringList{"resultsDatabase"} << false << false << false;
        QTest::newRow("report at the end of each run")
            << "report" << QStringList{"reportAtRunEnd"} << false << false << false;
    }
    void storeSave() {
        QFETCH(QString, change);
        QFETCH(QStringList, written);
        QSettings store;
        store.clear();
        SettingsValues shown;
        shown.logFileDirectory = shown.flagFileDirectory = dirA;
        shown.storeFlagFile = true;
        SettingsValues chosen = shown;
        const QStringList changes = change.split(',', Qt::SkipEmptyParts);
        if (changes.contains("log dir"))
            chosen.logFileDirectory = dirB;
        if (changes.contains("flag dir"))
            chosen.flagFileDirectory = dirB;
        chosen.storeLogFile = changes.contains("log on");
        chosen.storeFlagFile = !changes.contains("flags off");
        if (changes.contains("rate"))
            chosen.baudRate = 115200;
        chosen.reconnect = !changes.contains("reconnect off");
        if (changes.contains("limit"))
            chosen.limits.percent[2] = 2.5;
        if (changes.contains("results"))
            chosen.resultsDatabase = "postgresql://bench@db.lab/dk61";
        chosen.reportAtRunEnd = changes.contains("report");
        const SettingsChange done = SettingsStore::save(store, shown, chosen);
        QStringList keys = store.allKeys();
        keys.sort();
        written.sort();
        QCOMPARE(keys, written);
        QTEST(done.closesLogFile, "closesLog");
        QTEST(done.closesFlagFile, "closesFlags");
        QTEST(done.resetsBaudRate, "resetsRate");
        QCOMPARE(done.reopensResults, changes.contains("results"));
        if (done.resetsBaudRate)
            QCOMPARE(store.value("Baudrate").toString(), QString("115200"));
        QCOMPARE(SettingsStore::load(store).reportAtRunEnd, chosen.reportAtRunEnd);
    }

    // Its own window beside the main one (the texts and their room: tst_layout).
    void window_isItsOwn() {
        auto w = makeWindow();
        Settings* s = open(w.get());
        QVERIFY(s);
        QCOMPARE(s->objectName(), QString("Settings"));
        QCOMPARE(s->windowTitle(), QString("Settings"));
        QVERIFY(s->isWindow());
        QVERIFY(!s->isModal());
        QCOMPARE(formWidget<QLabel>(s, "label_2")->font().pointSize(), 14);
        QVERIFY(line(s, "lineLogFile")->isReadOnly());
    }

    void baudList_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("baud");
        const int rates[] = {300,   600,   1200,  2400,  4800,   9600,   14400, 19200,
                             28800, 38400, 56000, 57600, 115200, 128000, 256000};
        for (int i = 0; i < 15; ++i)
            QTest::newRow(qPrintable(QString::number(rates[i]))) << i << rates[i];
    }
    void baudList() {
        QFETCH(int, index);
        QFETCH(int, baud);
        QCOMPARE(Settings::baudForIndex(index), baud);
        QCOMPARE(Settings::indexForBaud(baud), index);
        auto w = makeWindow();
        Settings* s = open(w.get());
        QCOMPARE(rates(s)->count(), 15);
        QCOMPARE(rates(s)->itemText(index), QString::number(baud));
    }

    void baudList_outside() {
        QCOMPARE(Settings::baudForIndex(-1), 128000);
        QCOMPARE(Settings::baudForIndex(15), 128000);
        QCOMPARE(Settings::indexForBaud(12345), 13);
    }

    void storedRate_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("index");
        QTest::newRow("in the list") << "57600" << 57600 << 11;
        QTest::newRow("not in the list") << "12345" << 12345 << 13;
        QTest::newRow("not a number") << "fast" << 128000 << 13;
        QTest::newRow("zero cannot open a port") << "0" << 128000 << 13;
    }
    void storedRate() {
        QFETCH(QString, value);
        QFETCH(int, current);
        QFETCH(int, index);
        env->setSetting("Baudrate", value);
        auto w = makeWindow();
        QCOMPARE(w->cdBoard()->baudRate(), current);
        Settings* s = open(w.get());
        QCOMPARE(rates(s)->currentIndex(), index);
        // Applied untouched, the rate in force comes back, not the one the list shows.
        const QList<SettingsValues> taken = applyAndTake(s);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].baudRate, current);
    }

    void activeRateChosenAgain_clearsPendingChange() {
        auto w = makeWindow();
        QVERIFY(fx->device());
        Settings* s = open(w.get());
        rates(s)->setCurrentIndex(12);
        rates(s)->setCurrentIndex(13);
        QPointer<Settings> guard(s);
        const QList<SettingsValues> taken = applyAndTake(s);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].baudRate, 128000);
        QVERIFY(!has("Baudrate"));
        QCOMPARE(w->cdBoard()->baudRate(), 128000);
        QVERIFY(w->cdBoard()->isPortOpen());
        QCOMPARE(w->cdBoard()->link().baudRate(), 128000);
        QTRY_VERIFY(guard.isNull()); // closed and gone
    }

    void fileSwitchClicks_data() {
        QTest::addColumn<bool>("log");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("on");
        QTest::newRow("log, none") << true << 0 << false;
        QTest::newRow("log, once") << true << 1 << true;
        QTest::newRow("log, twice") << true << 2 << false;
        QTest::newRow("flags, none") << false << 0 << false;
        QTest::newRow("flags, once") << false << 1 << true;
        QTest::newRow("flags, twice") << false << 2 << false;
    }
    void fileSwitchClicks() {
        QFETCH(bool, log);
        QFETCH(int, clicks);
        QFETCH(bool, on);
        env->setSetting("logFileDirectory", dirA);
        env->setSetting("flagFileDirectory", dirA);
        auto w = makeWindow();
        Settings* s = open(w.get());
        QCheckBox* fileSwitch = box(s, log ? "checkBoxStoreLogFile" : "checkBoxStoreFlagFile");
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(fileSwitch, Qt::LeftButton, {}, QPoint(5, fileSwitch->height() / 2));
        button(s, "buttonApplyChanges")->click();
        QCOMPARE(stored(log ? "storeLogFile" : "storeFlagFile_csv").toBool(), on);
        QCOMPARE(log ? w->settingsInForce().storeLogFile : w->settingsInForce().storeFlagFile, on);
        QCOMPARE(log ? w->logFile().isOpen() : w->flagFile().isOpen(), on);
        QCOMPARE(QDir(dirA).entryList({"*.txt"}, QDir::Files).size(), on ? 1 : 0);
        if (log)
            QCOMPARE(formWidget<QLabel>(w, "labelLogFile")->isHidden(), !on);
    }

    void switchingOff_closesTheFile() {
        env->setSetting("logFileDirectory", dirA);
        env->setSetting("flagFileDirectory", dirA);
        env->setSetting("storeLogFile", true);
        env->setSetting("storeFlagFile_csv", true);
        auto w = makeWindow();
        QVERIFY(w->logFile().isOpen() && w->flagFile().isOpen());
        Settings* s = open(w.get());
        QVERIFY(box(s, "checkBoxStoreLogFile")->isChecked());
        box(s, "checkBoxStoreLogFile")->click();
        box(s, "checkBoxStoreFlagFile")->click();
        button(s, "buttonApplyChanges")->click();
        QVERIFY(!w->logFile().isOpen());
        QVERIFY(!w->flagFile().isOpen());
        QCOMPARE(stored("storeLogFile").toBool(), false);
        QCOMPARE(stored("storeFlagFile_csv").toBool(), false);
        QVERIFY(formWidget<QLabel>(w, "labelLogFile")->isHidden());
    }

    void applyWithoutReconnect_changesOnlyOpenPorts() {
        auto w = makeWindow();
        QVERIFY(fx->device());
        Settings* s = open(w.get());
        box(s, "checkBox_Reset_Conn")->click();
        QVERIFY(!box(s, "checkBox_Reset_Conn")->isChecked());
        rates(s)->setCurrentIndex(12);
        button(s, "buttonApplyChanges")->click();
        QCOMPARE(stored("Baudrate").toString(), QString("115200"));
        QCOMPARE(stored("ReconnectAfterBaudChange").toBool(), false);
        QVERIFY(w->cdBoard()->isPortOpen());
        QCOMPARE(w->cdBoard()->link().baudRate(), 115200);
        // The link keeps its rate: a later reconnection uses the earlier one.
        QCOMPARE(w->cdBoard()->baudRate(), 128000);
        w->cdBoard()->closePort();
        w->cdBoard()->applyPortSettings();
        w->cdBoard()->openPort();
        QVERIFY(w->cdBoard()->isPortOpen());
        QCOMPARE(w->cdBoard()->link().baudRate(), 128000);
        // Reopened, the window shows the stored choice.
        Settings* again = open(w.get());
        QVERIFY(!box(again, "checkBox_Reset_Conn")->isChecked());
        QCOMPARE(rates(again)->currentText(), QString("115200"));
    }

    void applyWithReconnect_setsTheLinkRate() {
        auto w = makeWindow();
        QVERIFY(fx->device());
        Settings* s = open(w.get());
        QVERIFY(box(s, "checkBox_Reset_Conn")->isChecked());
        rates(s)->setCurrentIndex(12);
        button(s, "buttonApplyChanges")->click();
        QCOMPARE(flagLinkBoxes, 1);
        QCOMPARE(stored("Baudrate").toString(), QString("115200"));
        QCOMPARE(w->cdBoard()->baudRate(), 115200);
        if (w->cdBoard()->isPortOpen()) // reopened by the start-up of the link
            QCOMPARE(w->cdBoard()->link().baudRate(), 115200);
    }

    void chosenDirectories_takeEffectOnApply() {
        env->setSetting("logFileDirectory", dirA + "/logs");
        env->setSetting("flagFileDirectory", dirA + "/flags");
        QVERIFY(QDir().mkpath(dirA + "/logs"));
        QVERIFY(QDir().mkpath(dirA + "/flags"));
        env->setSetting("storeLogFile", true);
        env->setSetting("storeFlagFile_csv", true);
        auto w = makeWindow();
        const QString oldLog = w->logFile().fileName();
        QVERIFY(oldLog.startsWith(dirA + "/logs/"));
        Settings* s = open(w.get());
        QString askedTitle, askedStart;
        s->setDirectoryChooser([&](QWidget*, const QString& title, const QString& start) {
            askedTitle = title;
            askedStart = start;
            return start.endsWith("logs") ? dirB + "/" : dirB;
        });
        QTest::mouseClick(button(s, "buttonLogFileBrowse"), Qt::LeftButton);
        QCOMPARE(askedTitle, QString("Open Directory"));
        QCOMPARE(askedStart, QDir(dirA + "/logs").absolutePath());
        QCOMPARE(line(s, "lineLogFile")->text(), dirB + "/");
        QTest::mouseClick(button(s, "buttonFlagFileBrowse"), Qt::LeftButton);
        QCOMPARE(askedStart, QDir(dirA + "/flags").absolutePath());
        QCOMPARE(line(s, "lineFlagFile")->text(), dirB);
        // Nothing changes before Apply.
        QCOMPARE(stored("logFileDirectory").toString(), dirA + "/logs");
        QVERIFY(w->logFile().fileName() == oldLog && w->logFile().isOpen());
        button(s, "buttonApplyChanges")->click();
        QCOMPARE(QDir(stored("logFileDirectory").toString()), QDir(dirB));
        QCOMPARE(stored("flagFileDirectory").toString(), dirB);
        QVERIFY(w->logFile().isOpen() && w->flagFile().isOpen());
        QVERIFY(w->logFile().fileName().startsWith(QDir(dirB).absolutePath() + "/"));
        QVERIFY(w->flagFile().fileName().startsWith(QDir(dirB).absolutePath() + "/"));
        QCOMPARE(formWidget<QLabel>(w, "labelLogFile")->text(),
                 "Log File is stored at: " + w->logFile().fileName());
    }

    // A flag directory typed over the one shown counts on Apply when it exists; limits are blank
    // or a percentage. Anything else is refused with the reason, and nothing is applied.
    void typedFields_data() {
        QTest::addColumn<QString>("flagDir"); // empty: left as shown
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<QString>("refusal"); // empty: applied
        QTest::addColumn<QString>("results");
        const QStringList blank{"", "", "", "", ""};
        QTest::newRow("existing directory typed") << "B" << blank << QString() << QString();
        QTest::newRow("missing directory typed")
            << "/no/such/dir" << blank
            << "Flags cannot be stored at \"/no/such/dir\": no such directory." << QString();
        QTest::newRow("limits") << QString() << QStringList{"0.5", "", "2,5", "", "100"}
                                << QString() << QString();
        QTest::newRow("limit above 100")
            << QString() << QStringList{"", "", "", "", "101"}
            << "The interpol. limit must be blank or a percentage from 0 to 100." << QString();
        QTest::newRow("results in a file of the operator's")
            << QString() << blank << QString() << "sqlite:B/runs.sqlite";
        QTest::newRow("password in the results address")
            << QString() << blank
            << "The results database cannot be used: no password in resultsDatabase: it belongs "
               "in PGPASSWORD or ~/.pgpass"
            << "postgresql://bench:secret@db.lab/dk61";
    }
    void typedFields() {
        QFETCH(QString, flagDir);
        QFETCH(QStringList, limits);
        QFETCH(QString, refusal);
        QFETCH(QString, results);
        results.replace("B/", dirB + "/");
        env->setSetting("logFileDirectory", dirA);
        env->setSetting("flagFileDirectory", dirA);
        env->setSetting("storeFlagFile_csv", true);
        env->setSetting("limitC2U", 3);
        auto w = makeWindow();
        Settings* s = open(w.get());
        const QStringList limitNames{"C1", "uncorr. C1", "C2", "uncorr. C2", "interpol."};
        QCOMPARE(limitField(s, "uncorr. C2")->text(), QString("3"));
        if (!flagDir.isEmpty())
            line(s, "lineFlagFile")->setText(flagDir == "B" ? dirB : flagDir);
        for (int k = 0; k < 5; ++k)
            limitField(s, limitNames[k])->setText(limits[k]);
        line(s, "lineResultsDatabase")->setText(results);
        box(s, "checkBoxStoreLogFile")->click(); // waits for an Apply that is taken
        QPointer<Settings> guard(s);
        button(s, "buttonApplyChanges")->click();
        if (!refusal.isEmpty()) {
            QVERIFY(guard);
            QCOMPARE(formWidget<QLabel>(s, "labelSettingsError")->text(), refusal);
            QCOMPARE(stored("flagFileDirectory").toString(), dirA);
            QCOMPARE(stored("storeLogFile").toBool(), false);
            QCOMPARE(stored("limitC2U").toDouble(), 3.0);
            QVERIFY(!has("resultsDatabase"));
            return;
        }
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(w->settingsInForce().resultsDatabase, results);
        QCOMPARE(stored("storeLogFile").toBool(), true);
        const QString expectedDir = flagDir.isEmpty() ? dirA : dirB;
        QCOMPARE(stored("flagFileDirectory").toString(), expectedDir);
        QVERIFY(w->flagFile().fileName().startsWith(expectedDir + "/"));
        const char* const keys[5] = {"limitC1", "limitC1U", "limitC2", "limitC2U", "limitInterp"};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(has(keys[k]), !limits[k].isEmpty());
            if (!limits[k].isEmpty())
                QCOMPARE(stored(keys[k]).toDouble(),
                         QString(limits[k]).replace(',', '.').toDouble());
        }
    }

    // An empty directory value means the standard folder of its kind.
    void emptyDirectoryValue_isTheStandardFolder() {
        env->setSetting("logFileDirectory", "");
        env->setSetting("flagFileDirectory", " ");
        auto w = makeWindow();
        const QString flags = QDir(SettingsStore::standardFlagDirectory()).absolutePath();
        QVERIFY(flags.endsWith("/DK-61 PC-Tool/Flags"));
        QCOMPARE(w->settingsInForce().logFileDirectory, SettingsStore::standardLogDirectory());
        QCOMPARE(line(open(w.get()), "lineFlagFile")->text(), flags);
    }

    void cancelledOrMissingDirectory_isIgnored_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("missing") << "/no/such/directory";
    }
    void cancelledOrMissingDirectory_isIgnored() {
        QFETCH(QString, answer);
        env->setSetting("logFileDirectory", dirA);
        auto w = makeWindow();
        Settings* s = open(w.get());
        s->setDirectoryChooser(
            [answer](QWidget*, const QString&, const QString&) { return answer; });
        button(s, "buttonLogFileBrowse")->click();
        button(s, "buttonFlagFileBrowse")->click();
        QCOMPARE(line(s, "lineLogFile")->text(), QDir(dirA).absolutePath());
        QCOMPARE(line(s, "lineFlagFile")->text(),
                 QDir(SettingsStore::standardFlagDirectory()).absolutePath());
        const QList<SettingsValues> taken = applyAndTake(s);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].logFileDirectory, dirA);
        QCOMPARE(taken[0].flagFileDirectory, SettingsStore::standardFlagDirectory());
    }

    void cancel_storesNothing() {
        env->setSetting("logFileDirectory", dirA);
        auto w = makeWindow();
        Settings* s = open(w.get());
        useDirectories(s, dirB, dirB);
        button(s, "buttonLogFileBrowse")->click();
        box(s, "checkBoxStoreLogFile")->click();
        box(s, "checkBox_Reset_Conn")->click();
        rates(s)->setCurrentIndex(12);
        QPointer<Settings> guard(s);
        button(s, "buttonCancelChanges")->click();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(stored("logFileDirectory").toString(), dirA);
        QCOMPARE(stored("storeLogFile").toBool(), false);
        QCOMPARE(stored("ReconnectAfterBaudChange").toBool(), true);
        QVERIFY(!has("Baudrate"));
        QVERIFY(!w->logFile().isOpen());
        // The next opening starts afresh.
        Settings* again = open(w.get());
        QCOMPARE(line(again, "lineLogFile")->text(), QDir(dirA).absolutePath());
        QVERIFY(!box(again, "checkBoxStoreLogFile")->isChecked());
        QVERIFY(box(again, "checkBox_Reset_Conn")->isChecked());
        QCOMPARE(rates(again)->currentText(), QString("128000"));
        const QList<SettingsValues> taken = applyAndTake(again);
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].logFileDirectory, dirA);
        QVERIFY(!taken[0].storeLogFile);
        QVERIFY(!has("Baudrate"));
    }

    void restart_keepsSettings() {
        env->setSetting("logFileDirectory", dirA);
        env->setSetting("flagFileDirectory", dirA);
        {
            auto w = makeWindow();
            Settings* s = open(w.get());
            useDirectories(s, dirB, dirB);
            button(s, "buttonLogFileBrowse")->click();
            button(s, "buttonFlagFileBrowse")->click();
            box(s, "checkBoxStoreLogFile")->click();
            box(s, "checkBoxStoreFlagFile")->click();
            rates(s)->setCurrentIndex(14);
            button(s, "buttonApplyChanges")->click();
        }
        auto w = makeWindow();
        QVERIFY(w->settingsInForce().storeLogFile);
        QVERIFY(w->settingsInForce().storeFlagFile);
        QCOMPARE(QDir(w->settingsInForce().logFileDirectory), QDir(dirB));
        QCOMPARE(QDir(w->settingsInForce().flagFileDirectory), QDir(dirB));
        QCOMPARE(w->cdBoard()->baudRate(), 256000);
        QVERIFY(w->logFile().isOpen() && w->flagFile().isOpen());
        QVERIFY(w->logFile().fileName().startsWith(QDir(dirB).absolutePath()));
        QVERIFY(!formWidget<QLabel>(w, "labelLogFile")->isHidden());
    }

    void storedReconnectOff_staysOff() {
        env->setSetting("ReconnectAfterBaudChange", false);
        auto w = makeWindow();
        Settings* s = open(w.get());
        QVERIFY(!box(s, "checkBox_Reset_Conn")->isChecked());
        QCOMPARE(stored("ReconnectAfterBaudChange").toBool(), false);
    }

    void everyOpening_buildsAFreshWindow() {
        auto w = makeWindow();
        Settings* first = open(w.get());
        Settings* second = open(w.get());
        QVERIFY(first && second && first != second);
        QVERIFY(second->isVisible());
        QCOMPARE(second->parentWidget(), w.get());
    }
};

QTEST_MAIN(tst_settings)
#include "tst_settings.moc"
