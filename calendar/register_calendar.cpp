#include "calendar/register_calendar.h"

#include "calendar/month_view.h"
#include "calendar/month_window.h"
#include "platform/streams/stream_registry.h"

void RegisterCalendar() {
  RegisterTypeOnce(MakeStreamRec<TMonthView>(10020));
  RegisterTypeOnce(MakeStreamRec<TMonthWindow>(10021));
}
