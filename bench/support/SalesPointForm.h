#pragma once

#include "sync/PlainMainForm.h"

namespace drovetta::bench {

// The Android pane typed in for salesman SLS01 of sales point C1/P1/B1/S1, the one the
// benches' back ends hold.
inline void FillSalesPoint(PlainMainForm& form)
{
    form.txtSLSANDR("SLS01");
    form.txtCompanyCD("C1");
    form.txtPlantCD("P1");
    form.txtBACD("B1");
    form.txtSalespointCD("S1");
}

} // namespace drovetta::bench
