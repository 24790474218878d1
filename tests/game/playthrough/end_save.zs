# The end screen on its own (--unit 7): the save button saves the picture with the chrome
# hidden and shows the chrome again; the picture is checked by the test that follows.
until preloader/playButton max 300
click preloader/playButton
until the_end max 90
wait 40
expect the_end/save_button visible
expect the_end/musicholder visible
expect the_end/Music visible
expect the_end/Music2 visible
expect the_end/girl visible
move 20 740
wait 2
shot end_01_before_save.png
click the_end/save_button
wait 2
expect the_end/save_button visible
expect the_end/next_button visible
expect the_end/musicholder visible
expect the_end/Music visible
shot end_02_after_save.png
