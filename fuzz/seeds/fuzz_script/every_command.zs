# every command that succeeds against the harness's tree
wait 2
move 15 15
down
up
key menu
click item_1
click panel/item_1#1
drag item_1 to 120,90 in 3
drag 5,5 to @Sprite
stroke item_1@0,0 item_1@1,0.5 30,30 panel@0.5,0.5 in 2
until panel max 3
expect panel visible
expect item_2 hidden
expect clip frame 1
expect @MovieClip count 1
tree out.json
