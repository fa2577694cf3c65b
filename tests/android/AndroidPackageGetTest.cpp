#include "sync/get/DevicePackageImport.h"
#include "tests/android/AndroidRunSite.h"
#include "tests/get/PackageZip.h"

#include <gtest/gtest.h>

#include <map>

namespace drovetta {
namespace {

constexpr const char* kFinish = " ***************** Process finish.. ***************** ";

// A GET in file mode of a package that carries only some of the handheld's tables, on a
// back end that already holds the rows of three salesmen.
class AndroidPackageGetTest : public test::AndroidRunSite {
protected:
    AndroidPackageGetTest()
    {
        form.chkisFileAndr(1);
        form.fldDeviceName("");
        const std::string where = "'C1','P1','B1','S1'";
        for (const std::string salesman : {"SLS01", "SLS02", "SLS03"}) {
            site.Db().Exec("insert into StockMSTR (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, SLSCD, PRODCD, QTYLOAD, "
                           "QTYRETURN) values (" +
                           where + ",'" + salesman + "','A1',10,2), (" + where + ",'" + salesman + "','A2',5,0)");
            site.Db().Exec("insert into Bayar (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, PAYNO, LINENUM, PAYAMOUNT) "
                           "values (" +
                           where + ",'PAY-" + salesman + "',1,100)");
        }
        site.Db().Exec("insert into Visit (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, VISITNO, SLSCD, GetDateTime) "
                       "values (" +
                       where + ",'V-EARLIER','SLS01','2026-03-01 08:00:00')");
        site.Db().Exec("insert into Orders (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, ORDERNO, SLSCD, GetDateTime) "
                       "values (" +
                       where + ",'O-EARLIER','SLS01','2026-03-01 08:00:00')");
    }

    void PutPackage(const std::string& xml, const std::string& salesman = "SLS01") const
    {
        test::WriteZip(DevicePackageImport::PackageFolder(site.Paths()) / ("C1P1B1S1" + salesman + "LumoDroid.zip"),
                       {{"LumoDroid.xml", xml}});
    }

    // The table's rows, in one text that changes with any of them.
    std::string Fingerprint(const std::string& table)
    {
        return site.Db().Scalar("select count(*) || ':' || coalesce(md5(string_agg(t::text, '|' order by t::text)), "
                                "'') from " +
                                table + " t");
    }

    std::string Column(const std::string& column, const std::string& table)
    {
        return site.Db().Scalar("select string_agg(" + column + ", ',' order by " + column + ") from " + table);
    }

    void Get()
    {
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnGETANDR_Click();
    }
};

// The package holds Orders and OrderDtl with rows and Visit without; StockMSTR, Bayar and the
// rest are not in it. Every table of the get ends holding what this get brought: rows an
// earlier get left would go up to the service as this salesman's.
TEST_F(AndroidPackageGetTest, TablesThePackageDoesNotHoldAreEmptied)
{
    PutPackage(R"(<LumoDroid>
  <Table name="Orders">
    <Row><Field name="ORDERNO">PK-1</Field><Field name="SLSCD">SLS01</Field></Row>
    <Row><Field name="ORDERNO">PK-2</Field><Field name="SLSCD">SLS01</Field></Row>
  </Table>
  <Table name="OrderDtl">
    <Row><Field name="ORDERNO">PK-1</Field><Field name="LINENUM">1</Field><Field name="PRODCD">A1</Field>
         <Field name="QTY">3</Field></Row>
  </Table>
  <Table name="Visit"/>
</LumoDroid>)");
    std::map<std::string, std::string> before;
    for (const std::string table : {"StockMSTR", "Bayar"}) {
        before[table] = Fingerprint(table);
    }
    Get();
    ASSERT_FALSE(ui.Messages().empty());
    EXPECT_EQ(ui.Messages().back().text, kFinish) << testing::PrintToString(BoxTexts());

    for (const auto& [table, rows] : before) {
        EXPECT_NE(Fingerprint(table), rows) << table << " is not in the package";
    }
    EXPECT_EQ(Column("SLSCD", "StockMSTR"), "");
    EXPECT_EQ(Column("PAYNO", "Bayar"), "");
    // What the package holds replaces what was there, also a table it holds without rows.
    EXPECT_EQ(Column("ORDERNO", "Orders"), "PK-1,PK-2");
    EXPECT_EQ(Column("ORDERNO || '/' || PRODCD || '/' || QTY", "OrderDtl"), "PK-1/A1/3");
    EXPECT_EQ(site.Db().Scalar("select count(*) from Visit"), "0");
}

// A GET of SLS01 whose package holds Sales, Orders and Bayar, then a GET of SLS02 whose
// package holds Orders alone: the second uploads SLS02's order and nothing of SLS01.
TEST_F(AndroidPackageGetTest, EachGetUploadsOnlyWhatItsOwnPackageBrought)
{
    Register("SLS02", "OTHER-DEVICE", "3");
    PutPackage(R"(<LumoDroid>
  <Table name="Sales">
    <Row><Field name="SLSCD">SLS01</Field><Field name="SLSNM">First Salesman</Field></Row>
  </Table>
  <Table name="Orders">
    <Row><Field name="ORDERNO">ORD-SLS01</Field><Field name="SLSCD">SLS01</Field></Row>
  </Table>
  <Table name="Bayar">
    <Row><Field name="PAYNO">PAY-OF-SLS01</Field><Field name="LINENUM">1</Field><Field name="PAYAMOUNT">75</Field></Row>
  </Table>
</LumoDroid>)");
    Get();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to get data from device?",
                                                    std::string("Information | ") + kFinish}));
    const auto uploadedTables = [this](size_t from) {
        std::vector<std::string> tables;
        const auto uploads = sim.Uploads();
        for (size_t i = from; i < uploads.size(); ++i) {
            tables.push_back(uploads[i].table);
        }
        return tables;
    };
    // The first get sends its package's rows, none of what the back end held before.
    EXPECT_EQ(uploadedTables(0), (std::vector<std::string>{"Sales", "Bayar", "Orders"}));
    for (const auto& upload : sim.Uploads()) {
        for (const char* earlier : {"PAY-SLS02", "PAY-SLS03", "O-EARLIER", "V-EARLIER", "SLS02", "SLS03"}) {
            EXPECT_EQ(upload.json.find(earlier), std::string::npos) << upload.table << ": " << upload.json;
        }
    }

    const size_t firstGet = sim.Uploads().size();
    form.txtSLSANDR("SLS02");
    PutPackage(R"(<LumoDroid>
  <Table name="Orders">
    <Row><Field name="ORDERNO">ORD-SLS02</Field><Field name="SLSCD">SLS02</Field></Row>
  </Table>
</LumoDroid>)",
               "SLS02");
    ui.Clear();
    Get();
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Confirmation | Do you want to get data from device?",
                                                    std::string("Information | ") + kFinish}));
    EXPECT_EQ(uploadedTables(firstGet), std::vector<std::string>{"Orders"});
    const auto uploads = sim.Uploads();
    ASSERT_GT(uploads.size(), firstGet);
    for (size_t i = firstGet; i < uploads.size(); ++i) {
        EXPECT_EQ(uploads[i].slscd, "SLS02");
        EXPECT_NE(uploads[i].json.find("ORD-SLS02"), std::string::npos) << uploads[i].json;
        for (const char* first : {"SLS01", "PAY-OF-SLS01", "First Salesman"}) {
            EXPECT_EQ(uploads[i].json.find(first), std::string::npos) << uploads[i].table << ": " << uploads[i].json;
        }
    }
    EXPECT_EQ(Column("ORDERNO", "Orders"), "ORD-SLS02");
    EXPECT_EQ(site.Db().Scalar("select count(*) from Sales"), "0");
    EXPECT_EQ(site.Db().Scalar("select count(*) from Bayar"), "0");
}

} // namespace
} // namespace drovetta
