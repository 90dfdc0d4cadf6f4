// Waits and the system date.
#pragma once

struct SystemDate {
  int year, month, day, dayOfWeek;  // dayOfWeek 0 is Sunday
};

void sleepMilliseconds(int milliseconds);  // instant in test mode
SystemDate systemDate();                   // local time; fixed in test mode
