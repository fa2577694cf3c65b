#pragma once

#include "schema/Catalogue.h"
#include "schema/DemoDataset.h"

#include <cstdint>

namespace drovetta {

// A calendar day.
struct DemoDay {
    int year = 0;
    int month = 0;
    int day = 0;

    // Today on this machine's local clock.
    static DemoDay Today();
};

// How much demo data to make, and the day it is made for: opening, start, end and due dates
// lie around `today`, so prices, promotions and discounts are current on that day. The same
// seed, sizes and day always give the same data.
struct DemoSize {
    std::uint32_t seed = 1;
    int salesmen = 3; // at least 3: one manager ("1"), one supervisor ("2"), salesmen ("3")
    int customers = 12;
    int products = 10;
    int ordersPerSalesman = 3;
    DemoDay today = DemoDay::Today();
};

// The location codes the demo sales point uses.
struct DemoLocation {
    std::string company = "C001";
    std::string plant = "P001";
    std::string businessArea = "BA01";
    std::string salesPoint = "SP01";
};

// Deterministic demo data of a distribution business for every table of the catalogue:
// salesmen of each type with their registered devices and online credentials, customers
// spread over the salesmen, products with prices, discounts and promotions, orders with
// lines, payments, returns, stock and visits, the company profile and the version row.
class DemoData {
public:
    static DemoDataset Generate(const Catalogue& catalogue, const DemoSize& size, const DemoLocation& location = {},
                                int applicationVersion = 100);
};

} // namespace drovetta
