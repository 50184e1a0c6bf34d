/*
 * Ties the stream type numbers of the month view and its window to their classes and registers
 * both.
 */
#include "calendar/register_calendar.h"

#include "calendar/month_view.h"
#include "calendar/month_window.h"

const TStreamRec RMonthView = MakeStreamRec<TMonthView>(otMonthView);
const TStreamRec RMonthWindow = MakeStreamRec<TMonthWindow>(otMonthWindow);

void RegisterCalendar() {
  RegisterTypeOnce(RMonthView);
  RegisterTypeOnce(RMonthWindow);
}
