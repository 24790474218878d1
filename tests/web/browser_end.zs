# The end screen on its own (the page opened with ?unit=7, the native program with --unit 7):
# its save button saves the picture, which in the page is a download of zenthra.jpg.
until preloader/playButton max 300
click preloader/playButton
until the_end max 90
wait 40
expect the_end/save_button visible
move 20 740
wait 2
shot 05_end.png
click the_end/save_button
wait 2
expect the_end/save_button visible
