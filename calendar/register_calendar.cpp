#include "calendar/register_calendar.h"

#include "calendar/month_view.h"
#include "calendar/month_window.h"

const TStreamRec RMonthView = MakeStreamRec<TMonthView>(10020);
const TStreamRec RMonthWindow = MakeStreamRec<TMonthWindow>(10021);

void RegisterCalendar() {
  RegisterTypeOnce(RMonthView);
  RegisterTypeOnce(RMonthWindow);
}
