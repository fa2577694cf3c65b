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

    void PutPackage(const std::string& xml) const
    {
        test::WriteZip(DevicePackageImport::PackageFolder(site.Paths()) / "C1P1B1S1SLS01LumoDroid.zip",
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
// rest are not in it.
TEST_F(AndroidPackageGetTest, TablesThePackageDoesNotHoldKeepEverySalesmansRows)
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
        EXPECT_EQ(Fingerprint(table), rows) << table << " is not in the package";
    }
    EXPECT_EQ(Column("SLSCD", "StockMSTR"), "SLS01,SLS01,SLS02,SLS02,SLS03,SLS03");
    EXPECT_EQ(Column("PAYNO", "Bayar"), "PAY-SLS01,PAY-SLS02,PAY-SLS03");
    // What the package holds replaces what was there, also a table it holds without rows.
    EXPECT_EQ(Column("ORDERNO", "Orders"), "PK-1,PK-2");
    EXPECT_EQ(Column("ORDERNO || '/' || PRODCD || '/' || QTY", "OrderDtl"), "PK-1/A1/3");
    EXPECT_EQ(site.Db().Scalar("select count(*) from Visit"), "0");
}

} // namespace
} // namespace drovetta
