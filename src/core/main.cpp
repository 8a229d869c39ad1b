// main.cpp -- the program's entry: start-up, fonts, first-run language choice, title menu
#include <allegro.h>

#include "core/settings.h"
#include "core/startup.h"
#include "screens/language.h"
#include "screens/title.h"
#include "text/font.h"

int main()
{
    init_system();
    load_shipped_fonts("");
    set_text_target(back_buffer);
    if (language == "XX")
        run_language_selection();
    run_title_menu();
    return 0;
}
END_OF_MAIN()
