# The path the browser test plays: preloader, title, level select and into level 1. The
# browser test runs these commands in the page (clicks at the places the game reports for
# the objects) and the native program runs this very file for the reference pictures.
# Pictures are taken where the screen stands still: after waits that let transitions and
# pop-up animations end, with the pointer parked in a corner that no button covers.
until preloader max 120
expect preloader/bar visible
until preloader/playButton max 300
wait 30
move 20 740
wait 2
shot 01_preloader_play.png
click preloader/playButton
until @Tts max 60
wait 30
expect title/next_button visible
move 20 740
wait 2
shot 02_title.png
click title/next_button
until @MyLevelSelect max 60
# Every card is locked until the curtains have opened; then level 1 plays its unlock.
wait 45
until level1/level_button max 120
expect level1 frame 1
wait 20
move 20 740
wait 2
shot 03_level_select.png
click level1/level_button
until treatment max 60
until idle
expect treatment/buttonGroup/pre_stersb visible
move 20 740
wait 2
shot 04_level1.png
# The first treatment step: the towel from the tray wipes a splash of mud.
click treatment/buttonGroup/stersb_stersb1_stersb2_stersb3
wait 2
expect treatment/mouse/cursor_stersb1_stersb2_stersb3 visible
click treatment/body/stersb2_1_clickNextB
wait 2
expect treatment/body/stersb2_1_clickNextB hidden
