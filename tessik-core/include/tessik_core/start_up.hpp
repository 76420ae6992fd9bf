#pragma once
// Marks code that runs once, while the backend is built: holder and module constructors and the
// catalogue that calls them. The compiler optimises it for size and places it beside the rest of
// the start-up code, so building the backend touches a few adjacent pages of code instead of a page
// in every stretch of the program.
#define TESSIK_START_UP [[gnu::cold]]
